#pragma once
// The renderer's GLSL programs, as source text.
//
// Colour spaces: colours in data are written as seen (gamma 2.2). Lit surfaces are shaded on
// linear values, tone mapped with a filmic curve and then gamma-encoded. Unlit surfaces, the sky
// and the fog skip the tone curve, so a colour in data comes out exactly as written and distant
// objects melt into the horizon colour.
#include <string>

namespace sc::shaders {

// Instanced meshes under the sun, the sky's ambient light, up to four point or spot lights, the
// sun's shadow map and distance fog, in the variant of the bits below.
std::string mesh_vs(int variant);
std::string mesh_fs(int variant);
// Depth from the sun for the shadow map.
extern const char* const shadow_vs;
extern const char* const shadow_fs;
// The sky behind everything: a gradient, the sun's disc and its glow.
extern const char* const sky_vs;
const char* sky_fs();
// Interface quads: pictures (nine-sliced when they have borders), text, fills.
extern const char* const ui_vs;
std::string ui_fs(int variant);
// Interface program variants: partly filled, nine-sliced (a plain quad needs neither).
constexpr int kUiFill = 1;
constexpr int kUiSlice = 2;
// Camera-facing particles that change colour and size over their lives.
extern const char* const particle_vs;
extern const char* const particle_fs;

// Mesh program variants: the kind in the low two bits, then what it samples and shades with.
constexpr int kLit = 0;
constexpr int kUnlit = 1;
constexpr int kWater = 2;
constexpr int kTextured = 4;
constexpr int kShadows = 8;
constexpr int kLights = 16;
constexpr int kFog = 32;
// Most point and spot lights a frame shades with.
constexpr int kMaxLights = 4;

}  // namespace sc::shaders
