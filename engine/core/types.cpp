/*
 * Converts loosely typed values to what a bound method takes, keeps the process-wide table of
 * component types, and reads calls, colours, names and object references from scene data. A type
 * record is built once per C++ type and found later by type or by name; calls and messages then
 * use its method table to reach a component's code. The readers report a failure through
 * LoadContext::error, which returns false, so its result can be returned directly or and-ed into a
 * running flag.
 */
#include "engine/core/types.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/paths.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace sc {

// ---------------------------------------------------------------- Arg

namespace {
// Values from messages come from outside (the host, playtests): out of range is clamped, as a
// cast of it would be undefined.
int clamp_to_int(double d) {
  // NaN fails both comparisons in std::clamp and would come out unchanged, so it is caught before
  // the cast.
  if (std::isnan(d)) return 0;
  return static_cast<int>(std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
float clamp_to_float(double d) {
  return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
}  // namespace

int Arg::as_int() const {
  switch (kind) {
    case Kind::Int: return clamp_to_int(static_cast<double>(i));
    case Kind::Float: return clamp_to_int(f);
    case Kind::Bool: return b ? 1 : 0;
    // strtoll stops at the first character that does not fit: "12abc" gives 12, "abc" gives 0. Too
    // many digits saturate at the long long limits, and the clamp brings that to the int limits.
    case Kind::String: return clamp_to_int(static_cast<double>(std::strtoll(s.c_str(), nullptr, 10)));
    default: return 0;
  }
}
float Arg::as_float() const {
  switch (kind) {
    case Kind::Int: return static_cast<float>(i);
    case Kind::Float: return clamp_to_float(f);
    case Kind::Bool: return b ? 1.f : 0.f;
    case Kind::String: {
      double d = std::strtod(s.c_str(), nullptr);
      // strtod accepts the words nan and inf, so text can yield both: the first becomes 0, the
      // second FLT_MAX.
      return std::isnan(d) ? 0.f : clamp_to_float(d);
    }
    default: return 0;
  }
}
bool Arg::as_bool() const {
  switch (kind) {
    case Kind::Int: return i != 0;
    case Kind::Float: return f != 0;
    case Kind::Bool: return b;
    case Kind::String: return s == "true" || s == "1";
    default: return false;
  }
}
std::string Arg::as_string() const {
  switch (kind) {
    case Kind::Int: return std::to_string(i);
    case Kind::Float: return std::to_string(f);
    case Kind::Bool: return b ? "true" : "false";
    case Kind::String: return s;
    default: return {};
  }
}

// ---------------------------------------------------------------- registry

namespace {
// by_type owns the records and by_name points into them. Each record sits behind a unique_ptr, so
// the references and pointers handed out stay valid as more types are added.
struct Registry {
  std::map<std::type_index, std::unique_ptr<TypeInfo>> by_type;
  std::map<std::string, TypeInfo*, std::less<>> by_name;
};
Registry& registry() {
  // Built on first use, so a type may register during static initialization in whatever order that
  // runs.
  static Registry r;
  return r;
}
}  // namespace

const FieldInfo* TypeInfo::find_field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::find_method(const std::string& n) const {
  auto it = methods.find(n);
  return it == methods.end() ? nullptr : &it->second;
}

std::unique_ptr<Component> TypeInfo::make() const {
  if (!create) return nullptr;
  std::unique_ptr<Component> c(create());
  c->type_ = this;
  return c;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
  auto& r = registry();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::for_type(std::type_index t, const std::function<void(TypeInfo&)>& init) {
  auto& r = registry();
  auto it = r.by_type.find(t);
  if (it == r.by_type.end()) {
    auto info = std::make_unique<TypeInfo>();
    init(*info);
    it = r.by_type.emplace(t, std::move(info)).first;
    // A second type with the same name takes over this entry; the first is then reachable through
    // its C++ type alone.
    r.by_name[it->second->name] = it->second.get();
  }
  return *it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : registry().by_name) out.push_back(t);
  return out;
}

// register_component renames a record that was first made under its C++ name.
void rename_type(TypeInfo& t, const std::string& old_name) {
  auto& r = registry();
  auto it = r.by_name.find(old_name);
  // The old name is removed just when it still leads to this record, as another type may have
  // taken it since.
  if (it != r.by_name.end() && it->second == &t) r.by_name.erase(it);
  r.by_name[t.name] = &t;
}

// ---------------------------------------------------------------- calls and messages

bool Call::invoke() const {
  Object* o = target.get();
  if (!o || o->pending_destroy()) return false;
  for (auto& c : o->components()) {
    if (!component.empty() && c->type().name != component) continue;
    if (const MethodInfo* m = c->type().find_method(method)) {
      m->call(*c, arg);
      // Returning at once matters: the method may have added or removed components, which would
      // break the loop's iterator.
      return true;
    }
  }
  log::warn("no component of \"" + o->name + "\" has the method " + method);
  return false;
}

bool FieldCodec<Call>::read(Call& out, const json::Value& v, LoadContext& ctx) {
  if (!expect_kind(v, json::Kind::Object, ctx, "a call {\"target\", \"method\", \"arg\"}")) return false;
  // Results are and-ed in with &=, which does not short-circuit, so later keys are still read and
  // reported after a failure.
  bool ok = true;
  for (const auto& [key, val] : v.members) {
    if (key == "target") {
      ok &= FieldCodec<Ref<Object>>::read(out.target, val, ctx);
    } else if (key == "method") {
      ok &= FieldCodec<std::string>::read(out.method, val, ctx);
    } else if (key == "component") {
      ok &= FieldCodec<std::string>::read(out.component, val, ctx);
    } else if (key == "arg") {
      switch (val.kind) {
        case json::Kind::Number:
          // The range is tested before the casts below, since casting an out-of-range double to
          // int is undefined. An integral 3 becomes an int argument, 2.5 a float.
          if (val.integral ? !check_range<int>(val, ctx) : !check_range<float>(val, ctx)) {
            ok = false;
            break;
          }
          out.arg = val.integral ? Arg::of(static_cast<int>(val.number)) : Arg::of(static_cast<float>(val.number));
          break;
        case json::Kind::String: out.arg = Arg::of(val.text); break;
        case json::Kind::Bool: out.arg = Arg::of(val.boolean); break;
        default: ok &= ctx.error(val.line, "a call's arg is a number, a string or a boolean");
      }
    } else {
      ok &= ctx.error(val.line, "unknown key \"" + key + "\" in a call");
    }
  }
  if (out.method.empty()) ok &= ctx.error(v.line, "a call needs a \"method\"");
  // Only the key has to be there: null is accepted and leaves the reference empty.
  if (!v.find("target")) ok &= ctx.error(v.line, "a call needs a \"target\"");
  // Checked once the rest has been read without error, to avoid follow-on messages. Without a
  // component name the method is not checked here, and a wrong one shows up in invoke.
  if (ok && !out.component.empty()) {
    const TypeInfo* t = TypeRegistry::find(out.component);
    if (!t) ok &= ctx.error(v.line, "unknown component type \"" + out.component + "\"");
    else if (!t->find_method(out.method))
      ok &= ctx.error(v.line, out.component + " has no method \"" + out.method + "\"");
  }
  return ok;
}

int send_message(Object* target, const std::string& method, const std::string& value, bool require_receiver) {
  int n = 0;
  if (target && !target->pending_destroy()) {
    Handle h = target->handle();
    // Handles are taken first because a receiver may add, remove or destroy components, or the
    // target itself, while the message is going round.
    std::vector<Handle> comps;
    for (auto& c : target->components()) comps.push_back(c->handle());
    for (Handle ch : comps) {
      auto* c = static_cast<Component*>(EntityTable::get(ch));
      if (!c || !EntityTable::get(h)) continue;
      if (const MethodInfo* m = c->type().find_method(method)) {
        m->call(*c, Arg::of(value));
        ++n;
      }
    }
  }
  // With n at 0 no receiver has run, so none can have freed the target and its name can still be
  // read.
  if (n == 0 && require_receiver)
    log::warn("message \"" + method + "\" to " + (target ? "\"" + target->name + "\"" : std::string("nothing")) +
              " has no receiver");
  return n;
}

// ---------------------------------------------------------------- codecs

void LoadErrors::add(std::string message) {
  // The key is a copy, so message is still whole when it is moved into order_ below.
  auto [it, fresh] = count_.try_emplace(message, 0);
  if (fresh) order_.push_back(std::move(message));
  ++it->second;
}

std::vector<std::string> LoadErrors::lines() const {
  std::vector<std::string> out;
  out.reserve(order_.size());
  for (const std::string& m : order_) {
    size_t n = count_.at(m);
    out.push_back(n > 1 ? m + " (reported " + std::to_string(n) + " times)" : m);
  }
  return out;
}

bool LoadContext::error(int line, const std::string& msg) {
  if (errors) errors->add(file + ":" + std::to_string(line) + ": " + (field.empty() ? "" : field + ": ") + msg);
  return false;
}

void LoadContext::defer(int line, std::string path, std::string want, std::function<bool(Object*)> assign) {
  if (deferred) deferred->push_back({owner, std::move(path), file, line, field, std::move(want), std::move(assign)});
}

namespace {
// The shortest text that reads back as the same double (1e+39, not 1.0000000000000001e+39).
std::string number_text(double d) {
  char buf[64];
  // Whole numbers that a double holds exactly read best written out.
  bool whole = std::fabs(d) < 1e16 && d == std::floor(d);
  // The shortest form alone would give 1e+05 for 100000. The buffer is ample: the fixed form is
  // used below 1e16, at most 17 characters with the sign.
  auto res = whole ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                   : std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, res.ptr);
}
}  // namespace

bool out_of_range(const json::Value& v, LoadContext& ctx, const std::string& range) {
  return ctx.error(v.line, "the number " + number_text(v.number) + " is out of range (" + range + ")");
}

bool read_content_name(std::string& out, const json::Value& v, LoadContext& ctx) {
  if (!expect_kind(v, json::Kind::String, ctx, "a name")) return false;
  if (!v.text.empty()) {
    std::string problem = content_name_problem(v.text);
    if (!problem.empty()) return ctx.error(v.line, "\"" + v.text + "\": " + problem);
  }
  out = v.text;
  return true;
}

bool expect_kind(const json::Value& v, json::Kind k, LoadContext& ctx, const char* what) {
  if (v.kind == k) return true;
  return ctx.error(v.line, std::string("expected ") + what + ", found " + v.kind_name());
}

bool read_floats(const json::Value& v, LoadContext& ctx, float* out, size_t n, const char* what) {
  if (!v.is_array() || v.items.size() != n)
    return ctx.error(v.line, std::string("expected ") + what);
  // All items are checked before the first is written, so a failure leaves the output as it was.
  for (size_t i = 0; i < n; ++i) {
    if (!v.items[i].is_number()) return ctx.error(v.line, std::string("expected ") + what + " of numbers");
    if (!check_range<float>(v.items[i], ctx)) return false;
  }
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(v.items[i].number);
  return true;
}

bool FieldCodec<Color>::read(Color& out, const json::Value& v, LoadContext& ctx) {
  if (v.is_string()) {
    const std::string& s = v.text;
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      char* end = nullptr;
      unsigned long n = std::strtoul(s.c_str() + 1, &end, 16);
      if (*end == '\0') {
        // Six digits get an opaque alpha appended: "#ff8000" becomes 0xff8000ff, giving r 1, g
        // 128/255, b 0 and a 1.
        if (s.size() == 7) n = (n << 8) | 0xFF;
        out = {((n >> 24) & 0xFF) / 255.f, ((n >> 16) & 0xFF) / 255.f, ((n >> 8) & 0xFF) / 255.f, (n & 0xFF) / 255.f};
        return true;
      }
    }
    return ctx.error(v.line, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
  }
  if (v.is_array() && v.items.size() == 3) {
    out.a = 1;
    // Writing through &out.r relies on r, g, b and a lying one after another as floats.
    return read_floats(v, ctx, &out.r, 3, "[r, g, b]");
  }
  return read_floats(v, ctx, &out.r, 4, "a colour [r, g, b, a] or \"#rrggbb\"");
}

bool FieldCodec<Ref<Object>>::read(Ref<Object>& out, const json::Value& v, LoadContext& ctx) {
  if (v.kind == json::Kind::Null) {
    out = nullptr;
    return true;
  }
  if (!expect_kind(v, json::Kind::String, ctx, "a path")) return false;
  // The path may name an object that has not been built yet. The assign function keeps a reference
  // to out, so the field must stay at its address until the deferred list has been worked through.
  ctx.defer(v.line, v.text, "an object", [&out](Object* o) {
    out = o;
    return true;
  });
  return true;
}

}  // namespace sc
