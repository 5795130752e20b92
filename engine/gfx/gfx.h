#pragma once
// The render-data components. Headless runs keep their state only; the desktop renderer draws it.
#include "engine/gfx/camera.h"
#include "engine/gfx/environment.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/trail_marks.h"

namespace sc {

// Registers Camera, MeshRenderer, Light, ParticleEmitter and TrailMarks with their scene fields (done at
// start-up too; repeating is harmless).
void register_gfx_components();

}  // namespace sc
