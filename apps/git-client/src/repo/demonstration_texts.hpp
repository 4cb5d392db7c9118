// The built-in unified diff texts of the demonstration repository, one per changed file
// (lines separated by line feeds, no line feed after the last line).
#pragma once

#include <string_view>

namespace git_client::demonstration_texts {

// Staged (HEAD to index).
extern const std::string_view scene;    // src/render/scene.cpp, modified
extern const std::string_view pipeline; // src/render/pipeline.cpp, new
extern const std::string_view device;   // src/gpu/device.cpp, renamed from src/gpu/adapter.cpp

// Unstaged and untracked (index to working tree).
extern const std::string_view app;      // src/app.cpp, modified
extern const std::string_view manifest; // CMakeLists.txt, modified
extern const std::string_view blit;     // src/legacy/blit.cpp, deleted
extern const std::string_view docs;     // docs/rendering.md, untracked
extern const std::string_view blur;     // src/render/shaders/blur.wgsl, untracked

} // namespace git_client::demonstration_texts
