#!/usr/bin/python3
"""Drives the client's window over the accessibility bus as an assistive technology would.

Usage: atspi_probe.py PID SECONDS HEAD_ID

The window shows a repository whose HEAD commit is HEAD_ID and whose notes.txt is modified but
not staged. The probe finds the application of process PID and, addressing every node by its id
(published as the node's accessible description):
- edits the commit message through the editable-text interface and reads it back;
- checks that the History tab's screen extents are where the window answers for that point;
- checks the unstaged row of notes.txt as a selected list item and presses its Stage button;
- subscribes to selection changes, presses the History tab and hears both tabs announce their
  new selected state;
- finds the HEAD commit as the selected list item, then the new branch name input.

Nothing polls: every wait re-checks its condition when the application reports an event, up to
a deadline SECONDS from the start. Prints one line per check; exits 0 when all held.
"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

MESSAGE = "Message set through the accessibility bus"
# What the waits follow, subscribed before the client starts: its bridge learns of listeners
# when it starts.
EVENTS = ("object:children-changed", "object:text-changed")
# Subscribed once the client runs, as a screen reader started after it subscribes: the client
# must announce a new selection to such a listener too.
SELECTED = "object:state-changed:selected"


class ProbeFailure(Exception):
    pass


class Probe:
    def __init__(self, pid, seconds):
        self.pid = pid
        self.deadline = time.monotonic() + seconds
        self.events = []  # (type, source description, detail1), in arrival order
        self.loop = GLib.MainLoop()
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in EVENTS:
            self.listener.register(kind)

    def listen(self, kind):
        self.listener.register(kind)

    def on_event(self, event):
        try:
            source = event.source.get_description() if event.source else ""
        except Exception:  # the source may be gone by the time we ask
            source = ""
        self.events.append((event.type, source, event.detail1))
        self.loop.quit()

    def wait_for(self, what, ready):
        """Answers ready() once it is true, checking again after each event the bus delivers;
        fails with `what` at the deadline."""
        while True:
            # Calls to the application deliver the events that arrived meanwhile; one that came
            # while ready() looked may have changed its answer, so it is asked again at once.
            heard_before = len(self.events)
            try:
                found = ready()
            except Exception as error:  # a node may vanish between frames while we look
                found, last_error = None, error
            else:
                last_error = None
            if found:
                return found
            remaining = self.deadline - time.monotonic()
            if remaining <= 0:
                detail = f" (last error: {last_error})" if last_error else ""
                raise ProbeFailure(f"timed out waiting for {what}{detail}")
            if len(self.events) != heard_before:
                continue
            expired = []

            def expire():
                expired.append(True)
                self.loop.quit()
                return GLib.SOURCE_REMOVE

            timer = GLib.timeout_add(int(remaining * 1000) + 1, expire)
            self.loop.run()
            if not expired:
                GLib.source_remove(timer)

    def heard(self, kind, source, detail1):
        return any(e == (kind, source, detail1) for e in self.events)

    def application(self):
        desktop = fresh(pyatspi.Registry.getDesktop(0))
        for app in desktop:
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def node_by_id(self, app, node_id):
        return self.wait_for(
            f"node {node_id}",
            lambda: pyatspi.findDescendant(fresh(app), lambda n: n.description == node_id),
        )


def fresh(node):
    """The node with the application's current answers rather than cached ones."""
    node.clearCache()
    return node


def has_state(node, state):
    return fresh(node).getState().contains(state)


def expect(condition, failure):
    if not condition:
        raise ProbeFailure(failure)


def press(node):
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    expect("press" in names, f"{node.description} offers no press action, only {names}")
    expect(action.doAction(names.index("press")), f"press on {node.description} was refused")


def check_inputs_and_text(probe, app):
    message = probe.node_by_id(app, "git.commit-message")
    expect(message.getRole() == pyatspi.ROLE_TEXT, f"git.commit-message is {message.getRoleName()}")
    expect(message.name == "Commit message", f"git.commit-message is named {message.name!r}")
    message.queryEditableText().setTextContents(MESSAGE)
    probe.wait_for(
        "the commit message to read back",
        lambda: fresh(message).queryText().getText(0, -1) == MESSAGE,
    )
    print("commit message found by id, set and read back")


def check_extents(probe, app):
    window = app.getChildAtIndex(0)
    history = probe.node_by_id(app, "git.screen.history")
    frame = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    tab = history.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    expect(tab.width > 0 and tab.height > 0, f"the History tab has no area: {tab}")
    inside = (
        frame.x <= tab.x
        and frame.y <= tab.y
        and tab.x + tab.width <= frame.x + frame.width
        and tab.y + tab.height <= frame.y + frame.height
    )
    expect(inside, f"the History tab {tab} lies outside the window {frame}")
    centre = (tab.x + tab.width // 2, tab.y + tab.height // 2)
    hit = window.queryComponent().getAccessibleAtPoint(*centre, pyatspi.DESKTOP_COORDS)
    expect(
        hit is not None and hit.description == "git.screen.history",
        f"the window answers {hit.description if hit else None!r} at the History tab's centre",
    )
    print("History tab extents lie in the window and lead back to the tab")


def check_list_item_and_button(probe, app):
    row = probe.node_by_id(app, "git.change.open:Unstaged:notes.txt")
    expect(row.getRole() == pyatspi.ROLE_LIST_ITEM, f"the change row is {row.getRoleName()}")
    expect(row.name == "Open notes.txt diff, M", f"the change row is named {row.name!r}")
    expect(has_state(row, pyatspi.STATE_SELECTED), "the only change is not selected")
    stage = probe.node_by_id(app, "git.change.Stage:Unstaged:notes.txt")
    expect(stage.getRole() == pyatspi.ROLE_PUSH_BUTTON, f"Stage is {stage.getRoleName()}")
    press(stage)
    probe.node_by_id(app, "git.change.open:Staged:notes.txt")
    print("change row is a selected list item; its Stage button staged it")


def check_selection_events(probe, app):
    history = probe.node_by_id(app, "git.screen.history")
    changes = probe.node_by_id(app, "git.screen.changes")
    expect(history.getRole() == pyatspi.ROLE_PAGE_TAB, f"History is {history.getRoleName()}")
    expect(history.name == "History", f"git.screen.history is named {history.name!r}")
    expect(has_state(changes, pyatspi.STATE_SELECTED), "Changes is not selected at the start")
    probe.listen(SELECTED)
    press(history)
    probe.wait_for(
        "History to announce that it is selected and Changes that it is not",
        lambda: probe.heard(SELECTED, "git.screen.history", 1)
        and probe.heard(SELECTED, "git.screen.changes", 0),
    )
    expect(has_state(history, pyatspi.STATE_SELECTED), "History announced but is not selected")
    expect(not has_state(changes, pyatspi.STATE_SELECTED), "Changes is still selected")
    print("pressing History announced the selection of both tabs")


def check_commit_and_branch_input(probe, app, head_id):
    commit = probe.node_by_id(app, f"git.commit:{head_id}")
    expect(commit.getRole() == pyatspi.ROLE_LIST_ITEM, f"the commit is {commit.getRoleName()}")
    expect(commit.name.startswith("Add notes by "), f"the commit is named {commit.name!r}")
    expect(has_state(commit, pyatspi.STATE_SELECTED), "the newest commit is not selected")
    press(probe.node_by_id(app, "git.screen.branches"))
    branch = probe.node_by_id(app, "git.new-branch-name")
    expect(branch.getRole() == pyatspi.ROLE_TEXT, f"the branch input is {branch.getRoleName()}")
    expect(branch.name == "New branch name", f"the branch input is named {branch.name!r}")
    print("HEAD commit is the selected list item; the branch name input is found by id")


def run(probe, head_id):
    app = probe.wait_for("the application on the accessibility bus", probe.application)
    expect(app.name == "Git Client", f"the application is listed as {app.name!r}")
    print(f"found application {app.name!r}")
    check_inputs_and_text(probe, app)
    check_extents(probe, app)
    check_list_item_and_button(probe, app)
    check_selection_events(probe, app)
    check_commit_and_branch_input(probe, app, head_id)


def main():
    pid, seconds, head_id = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    try:
        run(Probe(pid, seconds), head_id)
    except ProbeFailure as failure:
        print(f"probe failed: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
