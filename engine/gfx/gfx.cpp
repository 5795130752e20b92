/*
 * Ties the names written in scene files to the members of the render components, and lists the
 * running lights. Registration runs during static initialisation through the constant at the end,
 * with one builder callback for each type. Particle fields that a preset may fill go through
 * noted(), which records in a bit mask on the emitter which of them the data gave.
 */
#include "engine/gfx/gfx.h"

namespace sc {

// Builds a new list on each call. The pointers are not owned and must not be kept past the life of
// their lights.
std::vector<Light*> active_lights() {
  std::vector<Light*> out;
  for (Light* l : Light::instances())
    if (l->running()) out.push_back(l);
  return out;
}

namespace {
// A particle field that also notes it was given, so a preset leaves it alone.
template <class M>
void noted(TypeBuilder<ParticleEmitter>& b, const char* name, M ParticleEmitter::*member, uint32_t bit,
           uint32_t ParticleEmitter::*mask) {
  // The reader is added to the type's field list by hand because it has to do more than store a
  // value. It captures by value, since it runs long after this call has returned.
  b.info().fields.push_back({name, [=](Component& c, const json::Value& v, LoadContext& ctx) {
                               auto& e = static_cast<ParticleEmitter&>(c);
                               // Marked before the read, so a field whose value turns out wrong
                               // still counts as given.
                               e.*mask |= bit;
                               return FieldCodec<M>::read(e.*member, v, ctx);
                             }});
}
}  // namespace

void register_gfx_components() {
  register_component<Camera>("Camera", [](TypeBuilder<Camera>& b) {
    // The strings are what scene files contain: a C++ member can be renamed freely, but changing
    // its string stops existing scenes from setting it.
    b.field("fov", &Camera::fov)
        .field("near", &Camera::near)
        .field("far", &Camera::far)
        .field("depth", &Camera::depth)
        .field("clear_color", &Camera::clear_color)
        .field("clear_depth_only", &Camera::clear_depth_only);
  });
  register_component<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& b) {
    // The key "material" is bound to the member material_name, so the component holds a name and
    // not the material itself.
    b.asset("mesh", &MeshRenderer::mesh)
        .asset("material", &MeshRenderer::material_name)
        .field("color", &MeshRenderer::color)
        .field("cast_shadows", &MeshRenderer::cast_shadows)
        .field("visible", &MeshRenderer::visible)
        .field("lod_mesh", &MeshRenderer::lod_mesh)
        .field("lod_distance", &MeshRenderer::lod_distance)
        .field("draw_distance", &MeshRenderer::draw_distance);
    // By hand: a method taking a const reference would be handed a dangling one.
    b.info().methods["set_material"] = {
        [](Component& c, const Arg& a) { static_cast<MeshRenderer&>(c).set_material(a.as_string()); }};
  });
  register_component<Light>("Light", [](TypeBuilder<Light>& b) {
    // Not "type": in a scene file that key names the component's own type.
    b.field("light_type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spot_angle", &Light::spot_angle)
        .field("shadows", &Light::shadows);
  });
  register_component<EnvironmentOverride>("EnvironmentOverride", [](TypeBuilder<EnvironmentOverride>& b) {
    b.field("environment", &EnvironmentOverride::environment).field("priority", &EnvironmentOverride::priority);
  });
  register_component<TrailMarks>("TrailMarks", [](TypeBuilder<TrailMarks>& b) {
    b.field("emitting", &TrailMarks::emitting)
        .field("width", &TrailMarks::width)
        .field("min_step", &TrailMarks::min_step)
        .field("max_step", &TrailMarks::max_step)
        .field("max_marks", &TrailMarks::max_marks)
        .field("lift", &TrailMarks::lift)
        .field("material", &TrailMarks::material);
  });
  using P = ParticleEmitter;
  register_component<P>("ParticleEmitter", [](TypeBuilder<P>& b) {
    // A pointer to member, applied to the emitter being loaded, so each emitter keeps a mask of
    // its own.
    auto mask = &P::set_in_data_;
    // One bit for each field: data that gives rate and size leaves 1 + 8 = 9. A new field needs
    // the next unused power of two, or two fields would be taken for one another.
    noted(b, "rate", &P::rate, 1, mask);
    noted(b, "lifetime", &P::lifetime, 2, mask);
    noted(b, "speed", &P::speed, 4, mask);
    noted(b, "size", &P::size, 8, mask);
    noted(b, "color", &P::color, 16, mask);
    noted(b, "gravity", &P::gravity, 32, mask);
    noted(b, "shape", &P::shape, 64, mask);
    noted(b, "box_size", &P::box_size, 128, mask);
    noted(b, "burst", &P::burst, 256, mask);
    noted(b, "duration", &P::duration, 512, mask);
    noted(b, "end_color", &P::end_color, 1024, mask);
    noted(b, "end_size", &P::end_size, 2048, mask);
    noted(b, "additive", &P::additive, 4096, mask);
    noted(b, "soft", &P::soft, 8192, mask);
    // These fields leave no bit, so the mask cannot tell whether the data gave them.
    b.field("preset", &P::preset)
        .field("destroy_after", &P::destroy_after)
        .field("stretch", &P::stretch)
        .method("set_rate", &P::set_rate)
        .method("emit", &P::emit);
  });
}

namespace {
// Scene files name the types as soon as the engine is linked in.
const bool registered = (register_gfx_components(), true);
}  // namespace

}  // namespace sc
