/*
 * Holds one sample patch per changed file of the demonstration repository as raw string literals,
 * each in the unified format that parse() in diff_parser.cpp splits: a section line, extended
 * headers, "---"/"+++" lines and hunks. parse() sets a file's new, deleted and binary flags only
 * from such header lines, so editing them changes how the file is flagged. The raw delimiter keeps
 * the quotes and backslashes of the sample sources verbatim.
 */
#include "repo/demonstration_texts.hpp"

// The hunk header texts and the number and kind of lines of each hunk are fixed: other views of
// the demonstration data show them. Where those counts disagree with the header ranges
// (second scene hunk, app, blit, docs, blur), the counts are kept and the old-side range of a
// hunk with context still matches its context and deleted lines. Empty lines inside hunks are
// empty text lines (context lines holding an empty source line).

namespace git_client::demonstration_texts {

// Two hunks. The first matches its ranges: 8 context lines (one empty) plus 1 deleted make 9 old
// lines, and with 3 added lines make 11 new ones. Counting from 12, the deleted encoder_ line gets
// old number 15, and the two lines replacing it get new numbers 15 and 16. The second hunk has 6
// old and 10 new lines against a header of 6 and 12.
constexpr std::string_view scene = R"diff(diff --git a/src/render/scene.cpp b/src/render/scene.cpp
index 3f9c2a1..8d41e07 100644
--- a/src/render/scene.cpp
+++ b/src/render/scene.cpp
@@ -12,9 +12,11 @@ class Scene {
     std::vector<DrawItem> items_;
     std::vector<Light> lights_;
     Camera camera_;
-    SceneEncoder encoder_;
+    SceneEncoder encoder_{EncoderMode::Deferred};
+    BlurPass blur_;
     Extent extent_{};
     uint64_t frame_index_ = 0;
+    bool blur_enabled_ = true;

 public:
     explicit Scene(Device& device)
@@ -48,6 +50,12 @@ class Scene {
     void render(Frame& frame) {
         encoder_.begin(frame);
         for (const DrawItem& item : items_)
             encoder_.draw(item);
-        encoder_.present(frame);
+        if (blur_enabled_) {
+            // Flush the compute blur pass before presenting.
+            blur_.flush(encoder_, extent_);
+        }
+        encoder_.present(frame, ++frame_index_);
     })diff";

// "new file mode" makes parse() set is_new, and the "-0,0" range is raised to an old start of 1.
// The 20 added lines match the header and get new numbers 1 to 20; a lone "+" is an added line
// with empty text.
constexpr std::string_view pipeline =
    R"diff(diff --git a/src/render/pipeline.cpp b/src/render/pipeline.cpp
new file mode 100644
index 0000000..4be1f2c
--- /dev/null
+++ b/src/render/pipeline.cpp
@@ -0,0 +1,20 @@
+#include "render/pipeline.hpp"
+
+#include "gpu/device.hpp"
+
+namespace renderer {
+
+PipelineBuilder::PipelineBuilder(Device& device) : device_(device) {}
+
+PipelineBuilder& PipelineBuilder::shader(ShaderModule module, ShaderStage stage) {
+    stages_.push_back({std::move(module), stage});
+    return *this;
+}
+
+Pipeline PipelineBuilder::build() const {
+    if (stages_.empty())
+        throw std::logic_error("pipeline has no shader stages");
+    return device_.create_pipeline(stages_, layout_);
+}
+
+} // namespace renderer)diff";

// The similarity and rename lines are plain file headers that set no flag. Both sides have six
// lines: two replaced lines and four context lines, one of them empty, so every context line gets
// equal old and new numbers.
constexpr std::string_view device = R"diff(diff --git a/src/gpu/adapter.cpp b/src/gpu/device.cpp
similarity index 92%
rename from src/gpu/adapter.cpp
rename to src/gpu/device.cpp
index 1122334..5566778 100644
--- a/src/gpu/adapter.cpp
+++ b/src/gpu/device.cpp
@@ -1,6 +1,6 @@
-/// GPU adapter selection: picks the first adapter that can present to the surface.
+/// GPU device and adapter selection: picks an adapter, then opens its device.
 #include "gpu/adapter.hpp"

-struct AdapterPick {
+struct DevicePick {
     Adapter adapter;
 };)diff";

// Seven context and three deleted lines match the header's 10 old lines, but seven context and
// five added lines give 12 new lines against 11, so the closing brace is numbered new 41.
constexpr std::string_view app = R"diff(diff --git a/src/app.cpp b/src/app.cpp
index 5e6f7a8..9b0c1d2 100644
--- a/src/app.cpp
+++ b/src/app.cpp
@@ -30,10 +30,11 @@ class App {
     void on_resize(uint32_t width, uint32_t height) {
-        if (width == 0 || height == 0)
+        // Minimised windows report a zero extent: pause instead of resizing.
+        paused_ = width == 0 || height == 0;
+        if (paused_)
             return;
-        surface_.configure(width, height);
         scene_.resize(width, height);
+        surface_.configure(width, height, present_mode_);
     }

     void on_frame() {
-        scene_.render(surface_.next_frame());
+        if (!paused_) scene_.render(surface_.next_frame());
     })diff";

// The counts match the header (7 old, 8 new). The text after the closing "@@" becomes the hunk
// heading, and the language key of CMakeLists.txt is "txt".
constexpr std::string_view manifest = R"diff(diff --git a/CMakeLists.txt b/CMakeLists.txt
index 0a1b2c3..4d5e6f7 100644
--- a/CMakeLists.txt
+++ b/CMakeLists.txt
@@ -8,7 +8,8 @@ project(renderer VERSION 0.4.0 LANGUAGES CXX)
 add_executable(renderer
   src/main.cpp
   src/app.cpp
   src/render/scene.cpp
-  src/legacy/blit.cpp
+  src/render/pipeline.cpp
 )
+target_compile_definitions(renderer PRIVATE RENDERER_COMPUTE_BLUR=1)
 target_link_libraries(renderer PRIVATE renderer_gpu glfw))diff";

// "deleted file mode" sets is_deleted, and "+++ /dev/null" before the hunk counts as a file
// header. Six deleted lines stand against the header's 8; the "+0,0" range is raised to 1, but no
// line takes a new number.
constexpr std::string_view blit = R"diff(diff --git a/src/legacy/blit.cpp b/src/legacy/blit.cpp
deleted file mode 100644
index 7c8d9e0..0000000
--- a/src/legacy/blit.cpp
+++ /dev/null
@@ -1,8 +0,0 @@
-// Copies the offscreen target to the swapchain image with a texture copy.
-#include "legacy/blit.hpp"
-
-void blit(CommandEncoder& encoder, const Texture& source, const Texture& target) {
-    encoder.copy_texture(source, target, source.extent());
-})diff";

// Eleven added lines, three of them empty, stand against the header's 12 and are numbered new 1 to
// 11; the language key is "md".
constexpr std::string_view docs = R"diff(diff --git a/docs/rendering.md b/docs/rendering.md
new file mode 100644
index 0000000..e3b0c44
--- /dev/null
+++ b/docs/rendering.md
@@ -0,0 +1,12 @@
+# Rendering
+
+The renderer draws each frame in three stages:
+
+1. **Encode**: the scene encoder records the draw items of the frame.
+2. **Blur**: an optional compute pass blurs the lit image in two dispatches.
+3. **Present**: the finished frame is handed to the surface.
+
+Pipelines are built once per material with `PipelineBuilder` and cached
+together with their bind groups (see `src/render/pipeline.cpp`).
+Shaders live in `src/render/shaders/` and are written in WGSL.)diff";

// Nine added lines against the header's 10, with language key "wgsl". Each starts with "+" inside
// the hunk, so none is read as a file header.
constexpr std::string_view blur =
    R"diff(diff --git a/src/render/shaders/blur.wgsl b/src/render/shaders/blur.wgsl
new file mode 100644
index 0000000..a7f3d19
--- /dev/null
+++ b/src/render/shaders/blur.wgsl
@@ -0,0 +1,10 @@
+@group(0) @binding(0) var source: texture_2d<f32>;
+@group(0) @binding(1) var destination: texture_storage_2d<rgba8unorm, write>;
+
+@compute @workgroup_size(8, 8)
+fn blur_horizontal(@builtin(global_invocation_id) id: vec3<u32>) {
+    let left = textureLoad(source, vec2<i32>(id.xy) - vec2<i32>(1, 0), 0);
+    let right = textureLoad(source, vec2<i32>(id.xy) + vec2<i32>(1, 0), 0);
+    textureStore(destination, id.xy, (left + textureLoad(source, vec2<i32>(id.xy), 0) + right) / 3.0);
+})diff";

} // namespace git_client::demonstration_texts
