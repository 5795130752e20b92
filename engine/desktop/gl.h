#pragma once
// OpenGL 3.3 core entry points. The system's GL library exports every core function, so they are
// called directly instead of being loaded one by one.
#define GL_GLEXT_PROTOTYPES 1
#define GL_GLCOREARB_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>

namespace sc::gl {

// A linked program from vertex and fragment source; 0 (with the log written) on failure.
GLuint program(const char* vertex, const char* fragment, const std::string& what);

}  // namespace sc::gl
