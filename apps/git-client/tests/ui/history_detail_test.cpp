/*
 * Tests the History screen's commit detail, starting with which label and value rows a commit
 * yields and that dates show in local time. It then checks the vertical layout of summary, author,
 * rows, message and files, and how scroll shifts that layout. Finally it covers what
 * paint_commit_detail draws for a commit, for no selection, for each state of reading the changed
 * files, and for very long file lists. The paint fixture keeps one HistoryMemory and the content
 * height returned by the last paint, so a test paints first and then reads those.
 */
#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "repo/demonstration.hpp"
#include "ui/history/commit_detail.hpp"
#include "ui/history/commit_detail_layout.hpp"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace git_client::ui {
namespace {

// A root commit with no parents, refs, files or body, at a fixed time so date strings compare
// exactly.
CommitSummary sample_commit() {
    CommitSummary c;
    c.id = "0123456789abcdef0123456789abcdef01234567";
    c.summary = "Teach the walker about merges";
    c.author_name = "Ada Lovelace";
    c.author_email = "ada@example.test";
    c.time = 1719750000; // 2024-06-30 12:20 UTC
    return c;
}

// Reduces rows to their labels to check which rows appear and in what order.
std::vector<std::string> labels(const std::vector<DetailRow>& rows) {
    std::vector<std::string> out;
    for (const DetailRow& row : rows)
        out.push_back(row.label);
    return out;
}

// Sets TZ for one test and restores it.
class ScopedTimeZone {
  public:
    // Saves any previous TZ before overriding it; tzset makes the C time functions read the new
    // value.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Puts back the saved TZ, or removes it if there was none, then calls tzset so later tests see
    // the old zone again.
    ~ScopedTimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Not copyable, so only one object restores each saved zone.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> old_;
};

TEST(CommitDetailRows, ParentsAndRefsAppearOnlyWhenTheCommitHasThem) {
    CommitSummary root = sample_commit();
    // A root commit yields only the commit and date rows.
    EXPECT_EQ(labels(commit_detail_rows(root)), (std::vector<std::string>{"commit", "date"}));

    CommitSummary merge = sample_commit();
    // The second parent is shorter than a full id; still only its first seven characters appear.
    merge.parents = {"aaaaaaa111111111111111111111111111111111",
                     "bbbbbbb2222222222222222222222222"};
    merge.refs = {{"HEAD", RefKind::Head}, {"main", RefKind::Local}};
    const auto rows = commit_detail_rows(merge);
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"commit", "date", "parents", "refs"}));
    // The id is cut to 12 characters; the third field is true for the commit and parents rows and
    // false for refs.
    EXPECT_EQ(rows[0], (DetailRow{"commit", "0123456789ab", true}));
    // Each parent is cut to seven characters and the parents are joined with ", ".
    EXPECT_EQ(rows[2], (DetailRow{"parents", "aaaaaaa, bbbbbbb", true}));
    EXPECT_EQ(rows[3], (DetailRow{"refs", "HEAD, main", false}));

    CommitSummary tagged = sample_commit();
    tagged.refs = {{"v1.0", RefKind::Tag}};
    // A tag alone is enough for a refs row.
    EXPECT_EQ(labels(commit_detail_rows(tagged)),
              (std::vector<std::string>{"commit", "date", "refs"}));
}

TEST(CommitDetailRows, TheDateIsLocalTime) {
    {
        const ScopedTimeZone utc("UTC");
        EXPECT_EQ(format_commit_date(1719750000), "2024-06-30 12:20");
    }
    const ScopedTimeZone east("UTC-2"); // POSIX sign: two hours east of UTC
    EXPECT_EQ(format_commit_date(1719750000), "2024-06-30 14:20");
    // The date row uses the same local formatting.
    EXPECT_EQ(commit_detail_rows(sample_commit())[1].value, "2024-06-30 14:20");
}

TEST(CommitDetailLayout, BlocksFollowTheSummaryAndScrollTogether) {
    const orvo_ui::Rect area{400, 60, 600, 700};
    // After the area come scroll 0, 40, 3 rows and 50; the checks below trace how 40 and 50 push
    // later blocks down.
    const CommitDetailLayout layout = commit_detail_layout(area, 0, 40, 3, 50);
    EXPECT_EQ(layout.content_left, 420);
    EXPECT_EQ(layout.content_width, 560);
    // Content is inset 20 from the area: left 400 + 20, width 600 - 40, top 60 + 20.
    EXPECT_EQ(layout.summary_top, 80);
    // The 32-square avatar sits 14 below the summary top plus 40.
    EXPECT_EQ(layout.avatar, (orvo_ui::Rect{420, 80 + 40 + 14, 32, 32}));
    // Name and email start 10 right of the avatar (420 + 32 + 10); the email is 17 below the name.
    EXPECT_EQ(layout.author_name, (orvo_ui::Point{462, 134}));
    EXPECT_EQ(layout.author_email, (orvo_ui::Point{462, 151}));
    // Rows start 44 below the author line and are 22 apart.
    EXPECT_EQ(layout.row_top(0), 134 + 44);
    EXPECT_EQ(layout.row_top(2), 178 + 44);
    // Values are indented 70 from the content left.
    EXPECT_EQ(layout.value_left, 490);
    // Three 22-high rows and an 8 gap come before the separator, which ends at the content's right
    // edge 980.
    EXPECT_EQ(layout.separator_y, 178 + 3 * 22 + 8);
    EXPECT_EQ(layout.separator_right, 980);
    EXPECT_EQ(layout.message_top, layout.separator_y + 14);
    // The 50-high message and an 18 gap precede the files heading; files begin 24 below it.
    EXPECT_EQ(layout.files_top, layout.message_top + 50 + 18);
    EXPECT_EQ(layout.file_top(0), layout.files_top + 24);

    // The content ends with its last file and the margin it starts with.
    EXPECT_EQ(layout.content_height(3), layout.file_top(2) + 24 + 20 - 60);
    EXPECT_EQ(layout.content_height(0), layout.message_top + 50 + 20 - 60);

    const CommitDetailLayout no_message = commit_detail_layout(area, 0, 40, 3, 0);
    // An empty message adds no gap: the files start where the message would.
    EXPECT_EQ(no_message.files_top, no_message.message_top);
    EXPECT_EQ(no_message.content_height(0), no_message.message_top + 20 - 60);

    const CommitDetailLayout scrolled = commit_detail_layout(area, 100, 40, 3, 50);
    EXPECT_EQ(scrolled.summary_top, layout.summary_top - 100);
    EXPECT_EQ(scrolled.files_top, layout.files_top - 100);
    // Scrolling moves every block up by the scroll but keeps the content height, which the scroll
    // limit comes from.
    EXPECT_EQ(scrolled.content_height(3), layout.content_height(3));
}

// Each paint uses a fresh scene, stores the returned content height and updates memory.
class CommitDetailPaint : public ::testing::Test {
  protected:
    // The commit with the files it carries, as the demonstration shows it.
    orvo_ui::Scene paint(const CommitSummary* commit, double scroll = 0) {
        // Without a commit an empty view is passed; the second field is true only when the commit
        // carries files.
        const CommitChangesView carried = commit ? carried_changes(*commit) : CommitChangesView{};
        return paint(commit, {&carried, commit && !commit->files.empty(), std::nullopt}, scroll);
    }
    orvo_ui::Scene paint(const CommitSummary* commit, const DetailFiles& files, double scroll = 0) {
        orvo_ui::Scene scene;
        content = paint_commit_detail({scene, text, theme}, area, commit, files, scroll, memory);
        return scene;
    }
    // Exact match over the scene's strings, so a test must give the whole painted text.
    static bool has(const std::vector<std::string>& texts, const std::string& text) {
        return std::ranges::find(texts, text) != texts.end();
    }

    orvo_ui::TextRenderer text;
    const orvo_ui::Theme theme = orvo_ui::Theme::dark();
    const orvo_ui::Rect area{400, 60, 600, 700};
    double content = 0;
    HistoryMemory memory;
};

TEST_F(CommitDetailPaint, ShowsTheMergeOfTheDemonstrationWithItsFiles) {
    // The first commit of the demonstration history, shown with its carried files.
    const auto demo = demonstration();
    const CommitSummary& merge = demo.snapshot.history.front();
    const auto texts = paint(&merge).texts();
    for (const char* expected :
         {"Merge branch 'feature/gpu-pipeline'", "T", "Tomas", "tomas@renderer.example", "commit",
          "a1b2c3d", "parents", "b2c3d4e, 9f8e7d6", "refs", "HEAD, main",
          "1 changed file · merge, against its first parent b2c3d4e", "A",
          "src/render/pipeline.cpp", "+58 −0"})
        EXPECT_TRUE(has(texts, expected)) << expected;
}

TEST_F(CommitDetailPaint, ARootCommitWithoutFilesEndsAtItsMessage) {
    CommitSummary root = sample_commit();
    root.body = "First line of the body.";
    const auto texts = paint(&root).texts();
    // Without parents, refs or files, those labels are absent, yet the body is drawn.
    EXPECT_FALSE(has(texts, "parents"));
    EXPECT_FALSE(has(texts, "refs"));
    EXPECT_FALSE(has(texts, "Changed files"));
    EXPECT_TRUE(has(texts, "First line of the body."));
}

TEST_F(CommitDetailPaint, ALongCommitStopsAtItsEndAndShowsTheScrollBar) {
    CommitSummary long_commit = sample_commit();
    for (int i = 0; i < 30; ++i) {
        ChangeEntry file;
        file.path = fmt::format("src/file_{}.cpp", i);
        long_commit.files.push_back(file);
    }
    const auto bars = [&](const orvo_ui::Scene& scene) {
        std::vector<orvo_ui::Rect> found;
        for (const auto& command : scene.commands())
            if (const auto* round = std::get_if<orvo_ui::draw::FillRound>(&command))
                found.push_back(round->rect);
        return found;
    };
    const auto last_file_top = [](const orvo_ui::Scene& scene) {
        for (const auto& command : scene.commands())
            if (const auto* t = std::get_if<orvo_ui::draw::Text>(&command))
                if (t->text == "src/file_29.cpp")
                    return t->origin.y;
        return -1.0;
    };

    // A scroll of 1e6 far exceeds the content, so the painter must clamp it.
    const orvo_ui::Scene scrolled_far = paint(&long_commit, 1e6);
    ASSERT_GT(content, area.h);
    // The largest useful scroll is the content height minus the visible height.
    const double limit = content - area.h;
    // Painting at 1e6 and at limit place the last file identically, which proves the clamp.
    EXPECT_EQ(last_file_top(scrolled_far), last_file_top(paint(&long_commit, limit)))
        << "scrolling past the end shows the end";
    EXPECT_LT(last_file_top(scrolled_far), area.bottom());
    // Exactly one rounded fill is drawn, the thumb scrolling::thumb gives for the clamped scroll.
    EXPECT_EQ(bars(scrolled_far),
              (std::vector{*orvo_ui::scrolling::thumb(area, limit, content, area.h)}));

    const CommitSummary short_commit = sample_commit();
    // Content shorter than the area draws no rounded fill.
    EXPECT_TRUE(bars(paint(&short_commit)).empty());
    EXPECT_LT(content, area.h);
}

TEST_F(CommitDetailPaint, WithoutASelectionOnlyTheSurfaceIsPainted) {
    const orvo_ui::Scene scene = paint(nullptr);
    // With no commit the scene holds a single FillRect, the surface.
    ASSERT_EQ(scene.commands().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<orvo_ui::draw::FillRect>(scene.commands()[0]));
}

// What the files section says while the files are read, when they cannot be, and once they are.
TEST_F(CommitDetailPaint, TheFilesSectionTellsWhereTheReadingStands) {
    // Two parents make the files heading name the merge and its first parent, cut to seven
    // characters.
    CommitSummary merge = sample_commit();
    merge.parents = {"1111111aaaa", "2222222bbbb"};
    CommitChangesView partial;
    // An incomplete view with some files draws them, plus a note that more are being read.
    partial.files = {{"src/a.c", std::nullopt, 3, 1, ChangeKind::Modified, false}};
    CommitChangesView failed;
    // A complete view with a failure shows the failure text after the heading.
    failed.complete = true;
    failed.failure = "object not found";
    // Complete with no files gives a zero count and a "No files changed" line.
    CommitChangesView empty;
    empty.complete = true;
    CommitChangesView read;
    read.complete = true;
    read.parent_count = 2;
    // A binary rename shows old → new and "binary".
    read.files = {{"new/b.png", "old/b.png", 0, 0, ChangeKind::Renamed, true},
                  {"src/a.c", std::nullopt, 3, 1, ChangeKind::Modified, false}};
    struct Case {
        const CommitChangesView* changes;
        std::vector<std::string> shown;
    };
    for (const Case& c : {
             Case{nullptr, {"Changed files", "Reading the changed files…"}},
             Case{&partial, {"Changed files", "src/a.c", "+3 −1", "Reading more files…"}},
             Case{&failed, {"Changed files", "Could not read the changed files: object not found"}},
             Case{&empty, {"0 changed files", "No files changed"}},
             Case{&read,
                  {"2 changed files · merge, against its first parent 1111111",
                   "old/b.png → new/b.png", "binary", "R", "src/a.c", "+3 −1"}},
         }) {
        // Every case passes true for the second field, so only the view varies.
        const auto texts = paint(&merge, {c.changes, true, std::nullopt}).texts();
        for (const std::string& expected : c.shown)
            EXPECT_TRUE(has(texts, expected)) << expected;
    }
}

// A commit of tens of thousands of files costs a frame only the rows in view, and each row drawn
// is recorded for presses with the file it shows.
TEST_F(CommitDetailPaint, OnlyTheFilesInViewArePaintedAndRecorded) {
    const CommitSummary commit = sample_commit();
    CommitChangesView huge;
    huge.complete = true;
    for (int i = 0; i < 20'000; ++i)
        huge.files.push_back(
            {fmt::format("src/file_{}.c", i), std::nullopt, 1, 0, ChangeKind::Added, false});
    // Scrolls to about file 10000 using the pitch the painter exports.
    const double far = 10'000 * detail_file_pitch;
    const orvo_ui::Scene scene = paint(&commit, {&huge, true, size_t{10'005}}, far);
    // Under 400 commands and 40 recorded rows for 20000 files show that only visible rows are
    // painted.
    EXPECT_LT(scene.commands().size(), 400u);
    ASSERT_FALSE(memory.file_rows.empty());
    EXPECT_LT(memory.file_rows.size(), 40u);
    for (const CommitFileRow& row : memory.file_rows) {
        // Each recorded row overlaps the area, and its text was painted.
        EXPECT_TRUE(row.rect.bottom() > area.top() && row.rect.top() < area.bottom());
        EXPECT_TRUE(has(scene.texts(), fmt::format("src/file_{}.c", row.index)));
    }
    // The rows lie where the geometry the keys scroll by says they do.
    const CommitFileRow& first = memory.file_rows.front();
    // Undoing the scroll and area offset gives files_top + pitch × index within half a pixel, so
    // painted rows match the geometry the keys scroll by.
    EXPECT_NEAR(first.rect.top() + far - area.top(),
                memory.files_top + memory.file_pitch * static_cast<double>(first.index), 0.5);
}

} // namespace
} // namespace git_client::ui
