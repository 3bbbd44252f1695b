// OpenGL for the Direct3D 8 stand-in: the compatibility profile, entry points linked from
// libglvnd's libOpenGL (which exports every core and extension entry point).
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
