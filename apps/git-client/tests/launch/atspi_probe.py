#!/usr/bin/python3
"""Drives the client's window over the accessibility bus as an assistive technology would.

Usage: atspi_probe.py PID SECONDS

Finds the application of process PID, sets the commit message through the editable-text
interface and reads it back, then presses the History tab and checks that it became the selected
tab. Nodes are found by their id, which the window publishes as the accessible description of a
node without a description of its own.
Every wait polls until SECONDS have passed. Prints one line per check; exits 0 when all held.
"""

import sys
import time

import pyatspi

POLL_INTERVAL = 0.05
MESSAGE = "Message set through the accessibility bus"


class ProbeFailure(Exception):
    pass


class Probe:
    def __init__(self, pid, seconds):
        self.pid = pid
        self.deadline = time.monotonic() + seconds

    def wait_for(self, what, ready):
        """Polls ready() until it answers something true; fails with `what` at the deadline."""
        while True:
            try:
                found = ready()
            except Exception as error:  # a node may vanish between frames while we look
                found = None
                last_error = error
            else:
                last_error = None
            if found:
                return found
            if time.monotonic() > self.deadline:
                detail = f" (last error: {last_error})" if last_error else ""
                raise ProbeFailure(f"timed out waiting for {what}{detail}")
            time.sleep(POLL_INTERVAL)

    def application(self):
        desktop = fresh(pyatspi.Registry.getDesktop(0))
        for app in desktop:
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def node(self, app, what, matches):
        return self.wait_for(what, lambda: pyatspi.findDescendant(fresh(app), matches))

    def node_by_id(self, app, node_id):
        return self.node(app, f"node {node_id}", lambda node: node.description == node_id)


def fresh(node):
    """The node with the application's current answers rather than cached ones."""
    node.clearCache()
    return node


def has_state(node, state):
    return fresh(node).getState().contains(state)


def press(node):
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    if "press" not in names:
        raise ProbeFailure(f"{node.description} offers no press action, only {names}")
    if not action.doAction(names.index("press")):
        raise ProbeFailure(f"press on {node.description} was refused")


def run(probe):
    app = probe.wait_for("the application on the accessibility bus", probe.application)
    if app.name != "Git Client":
        raise ProbeFailure(f"the application is listed as {app.name!r}")
    print(f"found application {app.name!r}")

    # The commit message describes itself (its placeholder), so its description is not its id.
    message = probe.node(
        app,
        "the commit message input",
        lambda node: node.getRole() == pyatspi.ROLE_TEXT and node.name == "Commit message",
    )
    message.queryEditableText().setTextContents(MESSAGE)
    probe.wait_for(
        "the commit message to read back",
        lambda: fresh(message).queryText().getText(0, -1) == MESSAGE,
    )
    print("commit message set and read back")

    history = probe.node_by_id(app, "git.screen.history")
    changes = probe.node_by_id(app, "git.screen.changes")
    if history.getRole() != pyatspi.ROLE_PAGE_TAB:
        raise ProbeFailure(f"git.screen.history has role {history.getRoleName()}")
    if history.name != "History":
        raise ProbeFailure(f"git.screen.history is named {history.name!r}")
    if not has_state(changes, pyatspi.STATE_SELECTED):
        raise ProbeFailure("git.screen.changes is not selected at the start")
    print("History is a page tab")

    press(history)
    probe.wait_for(
        "History to be selected",
        lambda: has_state(history, pyatspi.STATE_SELECTED)
        and not has_state(changes, pyatspi.STATE_SELECTED),
    )
    print("History selected after press, Changes no longer")


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    try:
        run(Probe(pid, seconds))
    except ProbeFailure as failure:
        print(f"probe failed: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
