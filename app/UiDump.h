#pragma once
// The screen as one JSON line for layout tests: its size, its safe insets and every visible
// element of the screen canvases,
// {"size":[W,H],"safe":[T,R,B,L],"elements":[{"name","kind","rect":[x,y,w,h],"text"},...]},
// rectangles in pixels from the top left; texts add "text" and the letters' height "size".

#include <string>

namespace engine {
class World;
}

namespace ashgrove {

std::string UiDumpJson(engine::World& world);

}  // namespace ashgrove
