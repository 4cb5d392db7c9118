// Measuring, eliding, wrapping and drawing text in the interface and code faces. Widths are
// cached, so measuring the same text every frame is cheap.
#pragma once

#include "orvo_ui/base/color.hpp"
#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/base/text_style.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

class Scene;

// Width of the text and height of its line box (for wrapped text, of all its lines).
struct TextSize {
    double width = 0;
    double height = 0;
};

// A position between characters where a caret can stand: a byte offset into the UTF-8 text and
// its distance from the start of the line.
struct CaretStop {
    size_t byte = 0;
    double x = 0;
};

class TextRenderer {
  public:
    // Starts the Qt side on first use (headless when no window has been opened).
    TextRenderer();
    ~TextRenderer();
    TextRenderer(TextRenderer&&) noexcept;
    TextRenderer& operator=(TextRenderer&&) noexcept;

    // One line; the height is the line height of the style whatever the text.
    [[nodiscard]] TextSize measure(std::string_view text, double size);
    [[nodiscard]] TextSize measure_weighted(std::string_view text, double size, uint8_t weight);
    [[nodiscard]] TextSize measure_styled(std::string_view text, const TextStyle& style);
    // Wrapped to a width: the widest line and the height of all lines (line_pitch each).
    [[nodiscard]] TextSize measure_wrapped(std::string_view text, const TextStyle& style,
                                           double wrap_width);

    [[nodiscard]] double line_height(const TextStyle& style);
    // Height of one wrapped line: a little more than the line height, for readable paragraphs;
    // each line's text is centred in it.
    [[nodiscard]] double line_pitch(const TextStyle& style);

    // The text unchanged when it fits, otherwise cut at a character boundary and ended with
    // "…" so that it fits; just "…" (or nothing) when even that is too wide.
    [[nodiscard]] std::string elide_to_width(std::string_view text, double size, double max_width);
    [[nodiscard]] std::string elide_to_width_weighted(std::string_view text, double size,
                                                      uint8_t weight, double max_width);
    [[nodiscard]] std::string elide_to_width_style(std::string_view text, const TextStyle& style,
                                                   double max_width);
    // A path that does not fit loses whole folders from its middle, replaced by "…", and keeps
    // its last part whole: "src/very/…/deep/file_name.cpp". As many folders as fit stay, taken in
    // turn from the start and the end. When even "…/" and the last part do not fit, the last part
    // is shown alone, elided at its end if need be.
    [[nodiscard]] std::string elide_path_middle(std::string_view path, const TextStyle& style,
                                                double max_width);

    // Lines of at most the given width, broken between words where possible and inside a word
    // otherwise; line breaks in the text start new lines, empty lines are kept.
    [[nodiscard]] std::vector<std::string> wrap(std::string_view text, const TextStyle& style,
                                                double wrap_width);

    // Draws one line with the top-left corner of its line box at origin.
    void draw_text(Scene& scene, std::string_view text, Point origin, double size, Color color);
    void draw_text_weighted(Scene& scene, std::string_view text, Point origin, double size,
                            uint8_t weight, Color color);
    void draw_text_styled(Scene& scene, std::string_view text, Point origin, const TextStyle& style,
                          Color color);
    // Draws wrapped text and answers its height.
    double draw_wrapped(Scene& scene, std::string_view text, Point origin, const TextStyle& style,
                        double wrap_width, Color color);

    // Every caret position of a single-line text (grapheme boundaries), in text order, from
    // offset 0 to the end.
    [[nodiscard]] std::vector<CaretStop> caret_stops(std::string_view text, const TextStyle& style);

    // Name of the family a face resolved to on this machine.
    [[nodiscard]] std::string family_name(FontFamily family) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvo_ui
