#pragma once
// Reading component fields from scene data. Each field type has a codec; references to objects
// and components are names by path and are resolved once the whole file is built.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/data/json.h"

namespace sc {

class Object;
class Component;

// The errors of one load. A prefab used many times repeats its errors once per copy, so each
// distinct message is kept once, with how often it came.
class LoadErrors {
 public:
  void add(std::string message);
  bool empty() const { return order_.empty(); }
  // The distinct messages in the order they first came; one that came more than once says how
  // often ("... (reported 650 times)").
  std::vector<std::string> lines() const;

 private:
  std::vector<std::string> order_;
  std::unordered_map<std::string, size_t> count_;
};

// What a codec needs while reading one file: where errors go and how references are deferred.
struct LoadContext {
  std::string file;
  Object* owner = nullptr;  // the object whose component is read
  std::string field;        // "Type.field" for messages
  LoadErrors* errors = nullptr;
  struct Deferred {
    Object* owner;
    std::string path;
    std::string file;  // the file that holds the reference (a prefab's, or the scene's)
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

// Whether a number from data fits T: casting one that does not is undefined.
template <class T>
bool number_fits(double d) {
  if constexpr (std::is_floating_point_v<T>)
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
  else  // max + 1 is a power of two, exact as a double even where max itself is not
    return d >= static_cast<double>(std::numeric_limits<T>::min()) &&
           d < static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
}
// Records that the number does not fit a field whose range is given as text.
bool out_of_range(const json::Value& v, LoadContext& ctx, const std::string& range);
template <class T>
bool check_range(const json::Value& v, LoadContext& ctx) {
  if (number_fits<T>(v.number)) return true;
  if constexpr (std::is_floating_point_v<T>)
    return out_of_range(v, ctx, "from -3.4e+38 to 3.4e+38");
  else
    return out_of_range(v, ctx, "from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                                    std::to_string(std::numeric_limits<T>::max()));
}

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
    if (!check_range<T>(v, ctx)) return false;
    out = static_cast<T>(v.number);
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool read(T& out, const json::Value& v, LoadContext& ctx) {
    if (!v.is_number() || !v.integral) return ctx.error(v.line, std::string("expected a whole number, found ") + v.kind_name());
    if (!check_range<int>(v, ctx)) return false;
    out = static_cast<T>(static_cast<int>(v.number));
    return true;
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool read(T& out, const json::Value& v, LoadContext& ctx) {
    if (!expect_kind(v, json::Kind::Number, ctx, "a number")) return false;
    if (!check_range<T>(v, ctx)) return false;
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

// A field that names a file under a content folder (a texture, sound, model, material, prefab or
// scene): a string that is a content name (engine/base/paths.h), or empty for none.
bool read_content_name(std::string& out, const json::Value& v, LoadContext& ctx);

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
