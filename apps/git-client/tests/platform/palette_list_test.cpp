/*
 * Tests the command palette in three layers. palette_entries flattens an action catalogue into
 * entries, PaletteList filters and pages them with a selection, and PaletteSession runs a chosen
 * action through an ActionHost. All three share one nested sample catalogue. ScriptedHost returns
 * that catalogue and replays a scripted outcome and a queue of poll reports, recording every
 * handle, request and poll so tests can check what the session asked for. The session tests follow
 * the step machine through List, Confirm, Running and Closed, including pending actions that are
 * still polled after the palette hides.
 */
#include "orvo_ui/application/action_host.hpp"
#include "orvo_ui/palette/palette_list.hpp"
#include "orvo_ui/palette/palette_session.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"

#include <deque>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

namespace actions = orvo_actions;
using orvo_ui::PaletteEntry;
using orvo_ui::PaletteList;
using orvo_ui::PaletteSession;
using orvo_ui::PaletteStep;

// The payload JSON is the quoted action name, so a request reaching the host can be traced back to
// its action, as the destructive-action test checks.
actions::ActionSpec action(std::string name, std::string label, bool destructive = false) {
    actions::ActionSpec spec;
    spec.name = std::move(name);
    spec.label = std::move(label);
    spec.payload = {"test.op", "\"" + spec.name + "\""};
    spec.operation_type = actions::repository_operation;
    spec.destructive = destructive;
    return spec;
}

// A resource of one shared kind with no actions or children yet.
actions::Resource resource(std::string id, std::string title) {
    return actions::Resource{"test.kind", std::move(id), std::move(title), {}, {}};
}

// A repository with a collection of files, each with its own actions, and a second collection
// after it: enough nesting to show the depth-first order.
actions::Resource sample_catalogue() {
    actions::Resource root = resource("repo", "Repository");
    root.add_action(action("stage-all", "Stage all changes"));
    root.add_action(action("show-history", "Show history"));
    actions::Resource changes = resource("changes", "Changes");
    actions::Resource readme = resource("file:README.md", "README.md");
    readme.add_action(action("stage", "Stage file"));
    readme.add_action(action("discard", "Discard file changes", true));
    actions::Resource main_c = resource("file:src/main.c", "src/main.c");
    main_c.add_action(action("stage", "Stage file"));
    changes.add_child(std::move(readme)).add_child(std::move(main_c));
    actions::Resource branches = resource("branches", "Branches");
    actions::Resource topic = resource("branch:topic", "topic");
    topic.add_action(action("checkout", "Check out branch"));
    branches.add_child(std::move(topic));
    root.add_child(std::move(changes)).add_child(std::move(branches));
    // Added after the children, yet the entries test lists it with the other repository actions
    // before any child's: a resource's own actions come before its children's.
    root.add_action(action("show-changes", "Show changes"));
    return root;
}

// Node ids of the rows currently shown, in display order.
std::vector<std::string> shown_ids(const PaletteList& list) {
    std::vector<std::string> ids;
    for (size_t index = 0; index < list.size(); ++index)
        ids.push_back(list.row(index).node_id());
    return ids;
}

TEST(PaletteEntries, ListEveryActionDepthFirstWithItsResource) {
    // Each id is palette.action: followed by the resource id and the action name joined by a
    // colon; resource ids such as file:README.md contain colons themselves.
    const std::vector<PaletteEntry> entries = orvo_ui::palette_entries(sample_catalogue());
    std::vector<std::string> ids;
    for (const PaletteEntry& entry : entries)
        ids.push_back(entry.node_id());
    EXPECT_EQ(ids, (std::vector<std::string>{
                       "palette.action:repo:stage-all",
                       "palette.action:repo:show-history",
                       "palette.action:repo:show-changes",
                       "palette.action:file:README.md:stage",
                       "palette.action:file:README.md:discard",
                       "palette.action:file:src/main.c:stage",
                       "palette.action:branch:topic:checkout",
                   }));
    // Entry 4 is the README discard action; an entry keeps its resource title and the action's
    // destructive flag.
    EXPECT_EQ(entries[4].resource_title, "README.md");
    EXPECT_TRUE(entries[4].action.destructive);
}

TEST(PaletteFilter, EveryWordMustOccurInLabelOrTitleIgnoringCase) {
    const PaletteEntry entry{"file:src/main.c", "src/main.c", action("stage", "Stage file")};
    // Each query is tried against the label Stage file and the title src/main.c, paired with
    // whether it should match.
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"   ", true},
        {"stage", true},
        {"STAGE", true},
        {"sTaGe MAIN", true},       // one word in the label, one in the title
        {"  file   main.c ", true}, // runs of spaces separate words
        {"stage readme", false},    // every word must match
        {"stage file src", true},
        {"stagefile", false}, // words are not joined across the label
        {"main.c/src", false},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(orvo_ui::matches_query(entry, query), expected) << "query '" << query << "'";
}

TEST(PaletteFilter, NarrowsInCatalogueOrderAndSelectsTheFirstRow) {
    PaletteList list;
    list.reset(orvo_ui::palette_entries(sample_catalogue()));
    // Selecting row 3 first shows that a new query moves the selection back to the first row
    // instead of keeping it.
    list.select(3);
    list.set_query("stage");
    EXPECT_EQ(shown_ids(list), (std::vector<std::string>{
                                   "palette.action:repo:stage-all",
                                   "palette.action:file:README.md:stage",
                                   "palette.action:file:src/main.c:stage",
                               }));
    EXPECT_EQ(list.selected(), 0u);
    EXPECT_EQ(list.row_of("palette.action:file:src/main.c:stage"), 2u);
    // row_of looks only among shown rows, so a filtered-out entry has no row.
    EXPECT_EQ(list.row_of("palette.action:repo:show-history"), std::nullopt) << "filtered out";

    // With no rows the selection is empty, and moving it leaves it empty rather than failing.
    list.set_query("nothing like this");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.selected(), std::nullopt);
    EXPECT_EQ(list.selected_entry(), nullptr);
    list.move_selection(1);
    EXPECT_EQ(list.selected(), std::nullopt);
}

TEST(PaletteSelection, StopsAtTheEndsAndScrollsIntoView) {
    PaletteList list;
    list.reset(orvo_ui::palette_entries(sample_catalogue())); // 7 rows
    // With three rows to a page, moving by 2 from row 1 selects row 3 and scrolls so it is the
    // bottom row (first row 1). Moving by 3 lands on row 6, the last, with first row 4. Moving up
    // to row 3 then puts it at the top (first row 3), and moves past either end stop at rows 0 and
    // 6.
    list.set_page_rows(3);
    struct Move {
        std::ptrdiff_t delta;
        size_t selected;
        size_t first_row;
    };
    const Move moves[] = {
        {-1, 0, 0}, {1, 1, 0}, {2, 3, 1}, {3, 6, 4}, {1, 6, 4}, {-3, 3, 3}, {-10, 0, 0},
    };
    for (const Move& move : moves) {
        list.move_selection(move.delta);
        EXPECT_EQ(list.selected(), move.selected) << "after moving by " << move.delta;
        EXPECT_EQ(list.first_row(), move.first_row) << "after moving by " << move.delta;
    }
    // Scrolling stops at first row 7 - 3 = 4, the last full page, and at 0 at the top.
    list.scroll_by(100);
    EXPECT_EQ(list.first_row(), 4u) << "never past the last page";
    list.scroll_by(-100);
    EXPECT_EQ(list.first_row(), 0u);
}

// A host that answers scripted outcomes and reports, and remembers what it was asked.
class ScriptedHost final : public orvo_ui::ActionHost {
  public:
    // Ignores the document and always answers the sample catalogue.
    actions::Resource catalogue(const orvo_ui::PersistedDocument&) const override {
        return sample_catalogue();
    }
    // Records the handle and request, then answers the scripted outcome, which stays the same for
    // every call until a test changes it.
    actions::LifecycleOutcome perform(const actions::LifecycleHandle& handle,
                                      const actions::ActionRequest& request) override {
        handles.push_back(handle);
        requests.push_back(request);
        return outcome;
    }
    // Replays queued reports one per poll and answers NothingNew once the queue is empty; every
    // polled handle is recorded.
    actions::LifecyclePoll poll(const actions::LifecycleHandle& handle) override {
        polled.push_back(handle);
        if (reports.empty())
            return actions::NothingNew{};
        actions::LifecyclePoll next = reports.front();
        reports.pop_front();
        return next;
    }

    // Answer to perform: Completed unless a test sets another.
    actions::LifecycleOutcome outcome = actions::Completed{};
    // Poll answers, handed out front first.
    std::deque<actions::LifecyclePoll> reports;
    std::vector<actions::LifecycleHandle> handles;
    std::vector<actions::ActionRequest> requests;
    std::vector<actions::LifecycleHandle> polled;
};

class PaletteSessionTest : public ::testing::Test {
  protected:
    // Each test starts with the palette open on the scripted host and an empty document.
    PaletteSessionTest() { session.open(host, document); }

    // Looks the node up among the shown rows and chooses it. A missing node fails the test, but
    // the ASSERT returns only from this helper.
    void choose(std::string_view node_id) {
        const auto row = session.list().row_of(node_id);
        ASSERT_TRUE(row) << node_id;
        session.choose(*row);
    }

    orvo_ui::PersistedDocument document;
    ScriptedHost host;
    PaletteSession session;
};

TEST_F(PaletteSessionTest, APendingActionShowsProgressUntilItEnds) {
    host.outcome = actions::Pending{};
    host.reports = {actions::NothingNew{}, actions::Progress{"fetch", "Receiving objects"},
                    actions::Completed{}};
    choose("palette.action:repo:stage-all");
    ASSERT_EQ(session.step(), PaletteStep::Running);
    // The first poll gets NothingNew and the second the progress text; the third gets Completed,
    // which closes the palette.
    session.poll();
    session.poll();
    EXPECT_EQ(session.progress(), std::vector<std::string>{"Receiving objects"});
    session.poll();
    EXPECT_EQ(session.step(), PaletteStep::Closed);
}

// The host counts a pending action finished only once its end is polled, so hiding the palette
// must not stop the polling, whatever the palette shows meanwhile.
TEST_F(PaletteSessionTest, AHiddenPendingActionIsPolledToItsEnd) {
    struct Case {
        std::string_view hidden_by;
        // Pointer to the session member that hides the palette: back for Escape, or close.
        void (PaletteSession::*hide)();
        actions::LifecyclePoll end;
    };
    const Case cases[] = {
        {"Escape", &PaletteSession::back, actions::Completed{}},
        {"close", &PaletteSession::close, actions::LifecycleFailed{"net", "could not connect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden_by);
        // The host is shared across cases, so its poll record is cleared each round.
        host.polled.clear();
        host.outcome = actions::Pending{};
        choose("palette.action:repo:stage-all");
        ASSERT_EQ(session.step(), PaletteStep::Running);
        // Handle of the run just started; every later poll must use it.
        const actions::LifecycleHandle handle = host.handles.back();
        (session.*c.hide)();
        EXPECT_EQ(session.step(), PaletteStep::Closed);
        session.open(host, document);
        EXPECT_TRUE(session.has_pending()) << "opening again keeps the hidden action";

        host.reports = {actions::NothingNew{}, actions::Progress{"fetch", "Receiving objects"},
                        c.end};
        // Four frames for three reports: once the end is polled nothing is pending, so the fourth
        // frame does not reach the host and it sees exactly three polls.
        for (int frame = 0; frame < 4; ++frame)
            session.poll();
        EXPECT_EQ(host.polled, std::vector<actions::LifecycleHandle>(3, handle));
        EXPECT_FALSE(session.has_pending());
        EXPECT_EQ(session.step(), PaletteStep::List) << "the palette shown meanwhile stays";
        EXPECT_EQ(session.notice(), std::nullopt) << "the application reports the end itself";
        EXPECT_TRUE(session.progress().empty());
    }
}

TEST_F(PaletteSessionTest, EndingsThatKeepThePaletteOpenShowTheirText) {
    struct Case {
        actions::LifecycleOutcome outcome;
        std::deque<actions::LifecyclePoll> reports;
        std::string notice;
    };
    // A direct failure shows its own message, NotHandled shows Not handled: with the action label,
    // and a pending run shows the failure text from its poll report.
    const Case cases[] = {
        {actions::Failed{"nothing to stage"}, {}, "nothing to stage"},
        {actions::NotHandled{}, {}, "Not handled: Show history"},
        {actions::Pending{},
         {actions::LifecycleFailed{"net", "could not connect"}},
         "could not connect"},
    };
    for (const Case& c : cases) {
        // Reopened each round so every case starts from the list.
        session.open(host, document);
        host.outcome = c.outcome;
        host.reports = c.reports;
        choose("palette.action:repo:show-history");
        // For the pending case this poll delivers the queued failure; the other outcomes have
        // already ended when chosen.
        session.poll();
        EXPECT_EQ(session.step(), PaletteStep::List) << c.notice;
        EXPECT_EQ(session.notice(), c.notice);
    }
}

TEST_F(PaletteSessionTest, ADestructiveActionRunsOnlyOnceConfirmed) {
    // A destructive action stops at Confirm, and back returns to the list without sending any
    // request.
    choose("palette.action:file:README.md:discard");
    EXPECT_EQ(session.step(), PaletteStep::Confirm);
    session.back();
    EXPECT_EQ(session.step(), PaletteStep::List);
    EXPECT_TRUE(host.requests.empty());
    choose("palette.action:file:README.md:discard");
    session.confirm();
    EXPECT_EQ(session.step(), PaletteStep::Closed);
    ASSERT_EQ(host.requests.size(), 1u);
    // The request carries the action's payload, the quoted name set by the action helper.
    EXPECT_EQ(host.requests[0].action.json, "\"discard\"");
}

TEST_F(PaletteSessionTest, EveryRunGetsAHandleOfItsOwn) {
    std::set<actions::LifecycleHandle> handles;
    // Three runs of the same action must get three distinct handles, counted through a set.
    for (int run = 0; run < 3; ++run) {
        session.open(host, document);
        choose("palette.action:repo:stage-all");
    }
    handles.insert(host.handles.begin(), host.handles.end());
    EXPECT_EQ(handles.size(), 3u);
}

} // namespace
