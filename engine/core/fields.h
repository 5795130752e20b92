#pragma once
// Reading component fields from scene data. Each field type has a codec; references to objects
// and components are names by path and are resolved once the whole file is built.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/data/json.h"

namespace sc {

class Object;
class Component;

// What a codec needs while reading one file: where errors go and how references are deferred.
struct LoadContext {
  std::string file;
  Object* owner = nullptr;  // the object whose component is read
  std::string field;        // "Type.field" for messages
  std::vector<std::string>* errors = nullptr;
  struct Deferred {
    Object* owner;
    std::string path;
    int line;
    std::string field;
    std::string want;  // what the path must name, for messages
    std::function<bool(Object*)> assign;  // false: the object lacks what is wanted
  };
  std::vector<Deferred>* deferred = nullptr;

  // Records an error at a line of the file, naming the field.
  bool error(int line, const std::string& msg);
  // Queues a reference for resolution after the file is built.
  void defer(int line, std::string path, std::string want, std::function<bool(Object*)> assign);
};

template <class T, class = void>
struct FieldCodec {
  static_assert(sizeof(T) == 0, "no codec for this field type");
};

bool expect_kind(const json::Value& v, json::Kind k, LoadContext& ctx, const char* what);

template <>
struct FieldCodec<bool> {
  static bool read(bool& out, const json::Value& v, LoadContext& ctx) {
    if (!expect_kind(v, json::Kind::Bool, ctx, "true or false")) return false;
    out = v.boolean;
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool read(T& out, const json::Value& v, LoadContext& ctx) {
    if (!v.is_number() || !v.integral) return ctx.error(v.line, std::string("expected a whole number, found ") + (v.is_number() ? "a fraction" : v.kind_name()));
    out = static_cast<T>(v.number);
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool read(T& out, const json::Value& v, LoadContext& ctx) {
    if (!v.is_number() || !v.integral) return ctx.error(v.line, std::string("expected a whole number, found ") + v.kind_name());
    out = static_cast<T>(static_cast<int>(v.number));
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool read(T& out, const json::Value& v, LoadContext& ctx) {
    if (!expect_kind(v, json::Kind::Number, ctx, "a number")) return false;
    out = static_cast<T>(v.number);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool read(std::string& out, const json::Value& v, LoadContext& ctx) {
    if (!expect_kind(v, json::Kind::String, ctx, "a string")) return false;
    out = v.text;
    return true;
  }
};

bool read_floats(const json::Value& v, LoadContext& ctx, float* out, size_t n, const char* what);

template <>
struct FieldCodec<Vec3> {
  static bool read(Vec3& out, const json::Value& v, LoadContext& ctx) {
    return read_floats(v, ctx, &out.x, 3, "[x, y, z]");
  }
};
template <>
struct FieldCodec<Vec4> {
  static bool read(Vec4& out, const json::Value& v, LoadContext& ctx) {
    return read_floats(v, ctx, &out.x, 4, "[x, y, z, w]");
  }
};

template <>
struct FieldCodec<Vec2> {
  static bool read(Vec2& out, const json::Value& v, LoadContext& ctx) {
    return read_floats(v, ctx, &out.x, 2, "[x, y]");
  }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static bool read(Quat& out, const json::Value& v, LoadContext& ctx) {
    Vec3 e;
    if (!read_floats(v, ctx, &e.x, 3, "Euler angles [x, y, z]")) return false;
    out = euler_to_quat(e);
    return true;
  }
};
// Colours: [r, g, b, a] from 0 to 1, [r, g, b], or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static bool read(Color& out, const json::Value& v, LoadContext& ctx);
};

// Resolves a path to an object (see the scene loader for the path rules).
template <>
struct FieldCodec<Ref<Object>> {
  static bool read(Ref<Object>& out, const json::Value& v, LoadContext& ctx);
};

// A component reference: the path names the object, which must carry a T.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool read(Ref<T>& out, const json::Value& v, LoadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool read(std::vector<T>& out, const json::Value& v, LoadContext& ctx) {
    if (!expect_kind(v, json::Kind::Array, ctx, "an array")) return false;
    out.clear();
    out.resize(v.items.size());  // sized first: deferred references point into the elements
    bool ok = true;
    for (size_t i = 0; i < v.items.size(); ++i) ok &= FieldCodec<T>::read(out[i], v.items[i], ctx);
    return ok;
  }
};

// Plain records inside components: a struct with `static void describe(RecordBuilder<R>&)`.
template <class R>
class RecordBuilder {
 public:
  template <class M>
  RecordBuilder& field(const char* name, M R::*member) {
    fields_.push_back({name, [member](R& r, const json::Value& v, LoadContext& ctx) {
                         return FieldCodec<M>::read(r.*member, v, ctx);
                       }});
    return *this;
  }
  struct Entry {
    const char* name;
    std::function<bool(R&, const json::Value&, LoadContext&)> read;
  };
  std::vector<Entry> fields_;
};

template <class R>
concept Record = requires(RecordBuilder<R>& b) { R::describe(b); };

template <Record R>
struct FieldCodec<R> {
  static bool read(R& out, const json::Value& v, LoadContext& ctx) {
    static RecordBuilder<R> builder = [] {
      RecordBuilder<R> b;
      R::describe(b);
      return b;
    }();
    if (!expect_kind(v, json::Kind::Object, ctx, "an object")) return false;
    bool ok = true;
    for (const auto& [key, val] : v.members) {
      bool found = false;
      for (auto& f : builder.fields_) {
        if (key == f.name) {
          found = true;
          std::string saved = ctx.field;
          ctx.field += "." + key;
          ok &= f.read(out, val, ctx);
          ctx.field = saved;
        }
      }
      if (!found) ok &= ctx.error(val.line, "unknown field \"" + key + "\"");
    }
    return ok;
  }
};

}  // namespace sc
