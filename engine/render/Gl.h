#pragma once
// The one way engine/render reaches OpenGL ES 3 (WebGL 2 in the browser).

#include <GLES3/gl3.h>
