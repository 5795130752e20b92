/*
 * Compiles the two stages, links them and hands back only the program, so the caller has a single
 * GL name to keep. Each step that fails logs the driver's message under the caller's label and
 * deletes what it had made.
 */
#include "engine/desktop/gl.h"

#include <vector>

#include "engine/base/log.h"

namespace sc::gl {

namespace {

GLuint shader(GLenum kind, const char* src, const std::string& what) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log::error(what + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint program(const char* vertex, const char* fragment, const std::string& what) {
  GLuint vs = shader(GL_VERTEX_SHADER, vertex, what), fs = shader(GL_FRAGMENT_SHADER, fragment, what);
  // Both stages are compiled before this test, so one run logs the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion and goes when the program does, so this holds
  // whether or not the link succeeded.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log::error(what + " program: " + buf);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace sc::gl
