#pragma once
// Component types: each registers a name, a factory, its fields (under the names the scene files
// use) and the methods that data and messages may call by name with one value.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/fields.h"

namespace sc {

// One value passed to a method called by name (a button's argument, a message's string).
struct Arg {
  enum class Kind { None, Int, Float, String, Bool } kind = Kind::None;
  long long i = 0;
  double f = 0;
  std::string s;
  bool b = false;

  static Arg of(int v) { Arg a; a.kind = Kind::Int; a.i = v; return a; }
  static Arg of(float v) { Arg a; a.kind = Kind::Float; a.f = v; return a; }
  static Arg of(std::string v) { Arg a; a.kind = Kind::String; a.s = std::move(v); return a; }
  static Arg of(bool v) { Arg a; a.kind = Kind::Bool; a.b = v; return a; }
  int as_int() const;
  float as_float() const;
  bool as_bool() const;
  std::string as_string() const;
  template <class A>
  std::decay_t<A> as() const {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) return as_int();
    else if constexpr (std::is_same_v<D, float>) return as_float();
    else if constexpr (std::is_same_v<D, bool>) return as_bool();
    else return as_string();
  }
};

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const json::Value&, LoadContext&)> read;
};

struct MethodInfo {
  std::function<void(Component&, const Arg&)> call;
};

struct TypeInfo {
  std::string name;
  std::function<Component*()> create;
  std::vector<FieldInfo> fields;
  std::unordered_map<std::string, MethodInfo> methods;
  bool has_update = false, has_late_update = false, has_fixed_update = false;

  const FieldInfo* find_field(std::string_view n) const;
  const MethodInfo* find_method(const std::string& n) const;
  // Makes a component of this type, not yet on any object.
  std::unique_ptr<Component> make() const;
};

// Every registered type, by name and by C++ type.
class TypeRegistry {
 public:
  static const TypeInfo* find(std::string_view name);
  static TypeInfo& for_type(std::type_index t, const std::function<void(TypeInfo&)>& init);
  static std::vector<const TypeInfo*> all();
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A field read from scene data under `name`.
  template <class M, class C>
  TypeBuilder& field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back({name, [member](Component& c, const json::Value& v, LoadContext& ctx) {
                              return FieldCodec<M>::read(static_cast<T&>(c).*member, v, ctx);
                            }});
    return *this;
  }
  // A field that names a file under a content folder (a texture, sound, model ...): refused at
  // load when the name would lead out of it.
  template <class C>
  TypeBuilder& asset(const char* name, std::string C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back({name, [member](Component& c, const json::Value& v, LoadContext& ctx) {
                              return read_content_name(static_cast<T&>(c).*member, v, ctx);
                            }});
    return *this;
  }
  // A method callable by name: no argument, or one int, float, bool or string.
  template <class C>
  TypeBuilder& method(const char* name, void (C::*fn)()) {
    info_.methods[name] = {[fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }};
    return *this;
  }
  template <class C, class A>
  TypeBuilder& method(const char* name, void (C::*fn)(A)) {
    info_.methods[name] = {[fn](Component& c, const Arg& a) {
      (static_cast<T&>(c).*fn)(a.template as<A>());
    }};
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

template <class T>
constexpr bool overrides_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
template <class T>
constexpr bool overrides_late_update =
    !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;
template <class T>
constexpr bool overrides_fixed_update =
    !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;

// The type record of T, made on first use (named after `name` when T registers itself).
template <class T>
TypeInfo& type_record(const char* name = nullptr) {
  return TypeRegistry::for_type(std::type_index(typeid(T)), [name](TypeInfo& t) {
    t.name = name ? name : typeid(T).name();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      t.create = [] { return static_cast<Component*>(new T()); };
    t.has_update = overrides_update<T>;
    t.has_late_update = overrides_late_update<T>;
    t.has_fixed_update = overrides_fixed_update<T>;
  });
}

template <class T>
const TypeInfo& type_of() {
  return type_record<T>();
}

// Registers T under `name`; `describe` lists its fields and methods.
void rename_type(TypeInfo& t, const std::string& old_name);

template <class T>
TypeInfo& register_component(const char* name, const std::function<void(TypeBuilder<T>&)>& describe = {}) {
  TypeInfo& t = type_record<T>(name);
  if (t.name != name) {
    std::string old = t.name;
    t.name = name;
    rename_type(t, old);
  }
  if (describe && t.fields.empty() && t.methods.empty()) {
    TypeBuilder<T> b(t);
    describe(b);
  }
  return t;
}

// A method call wired in data: target object, optional component type, method, argument.
struct Call {
  Ref<Object> target;
  std::string component;
  std::string method;
  Arg arg;
  // Calls the method on the first component of the target that has it; false when none.
  bool invoke() const;
};

template <>
struct FieldCodec<Call> {
  static bool read(Call& out, const json::Value& v, LoadContext& ctx);
};

// Sends a message by method name with one string value to every component of the object that
// receives it; returns how many did. With `require_receiver`, none at all is logged as a warning.
int send_message(Object* target, const std::string& method, const std::string& value = {},
                 bool require_receiver = false);

}  // namespace sc
