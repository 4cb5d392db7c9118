// --perform: one typed request run the way the action host runs it, pending ones followed to
// their end, every report a JSON line.
#include "actions/operation.hpp"
#include "app/automation_cli.hpp"
#include "app/request_perform.hpp"
#include "core/error.hpp"
#include "orvo_ui/application/action_host.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/text/i18n.hpp"

#include <charconv>
#include <chrono>
#include <fmt/format.h>
#include <optional>
#include <thread>

namespace git_client {
namespace {

namespace actions = orvo_actions;
using nlohmann::ordered_json;

// Between two polls of a pending request: short enough to report promptly, long enough not to
// keep a core busy while the worker waits on the network.
constexpr std::chrono::milliseconds pending_poll_interval(20);

struct PerformArguments {
    std::string json;
    std::optional<actions::OperationType> operation_type;
    std::string type_id = std::string(operation_type_id);
    bool sync = false;
};

std::optional<actions::OperationType> parse_operation_type(std::string_view text) {
    actions::OperationType value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Result<PerformArguments> parse_arguments(const std::vector<std::string>& args) {
    PerformArguments parsed;
    bool have_json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        const bool has_value = i + 1 < args.size();
        if (argument == "--sync") {
            parsed.sync = true;
        } else if (argument == "--op-type") {
            parsed.operation_type = has_value ? parse_operation_type(args[++i]) : std::nullopt;
            if (!parsed.operation_type)
                return fail("--op-type needs an unsigned number");
        } else if (argument == "--type") {
            if (!has_value)
                return fail("--type needs a type identifier");
            parsed.type_id = args[++i];
        } else if (!have_json && !argument.starts_with("--")) {
            parsed.json = argument;
            have_json = true;
        } else {
            return fail(fmt::format("unexpected argument {}", argument));
        }
    }
    if (!have_json)
        return fail("--perform needs the request's JSON text");
    return parsed;
}

void print_line(std::ostream& out, const ordered_json& line) {
    out << line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n' << std::flush;
}

ordered_json optional_text(const std::optional<std::string>& text) {
    return text ? ordered_json(*text) : ordered_json(nullptr);
}

// The last line of every run and the exit status that goes with it.
struct FinalOutcome {
    std::string_view name;
    int status = perform_failed_status;
    std::optional<std::string> code;
    std::optional<std::string> message;
};

FinalOutcome failed(std::optional<std::string> code, std::string message) {
    return {"failed", perform_failed_status, std::move(code), std::move(message)};
}

struct ImmediateOutcome {
    FinalOutcome operator()(const actions::Completed&) const {
        return {"completed", perform_completed_status, std::nullopt, std::nullopt};
    }
    FinalOutcome operator()(const actions::NotHandled&) const {
        return {"not_handled", perform_not_handled_status, std::nullopt, std::nullopt};
    }
    FinalOutcome operator()(const actions::Failed& failure) const {
        return failed(std::nullopt, failure.text);
    }
};

int report(std::ostream& out, const FinalOutcome& outcome) {
    print_line(out, {{"outcome", outcome.name},
                     {"code", optional_text(outcome.code)},
                     {"message", optional_text(outcome.message)}});
    return outcome.status;
}

// Drives the application as the window's loop would (update, then the host's poll) until the
// request carried by `handle` ends.
FinalOutcome follow_pending(GitClientApp& app, const actions::LifecycleHandle& handle,
                            std::ostream& out) {
    // The request must not change the user's persisted settings, so the updates get a document
    // of their own.
    orvo_ui::PersistedDocument document;
    while (app.remote_busy()) {
        app.update(document);
        const actions::LifecyclePoll poll = app.poll_operation(handle);
        if (const auto* progress = std::get_if<actions::Progress>(&poll))
            print_line(out, {{"progress", {{"id", progress->id}, {"text", progress->text}}}});
        else if (std::holds_alternative<actions::Completed>(poll))
            return ImmediateOutcome{}(actions::Completed{});
        else if (const auto* failure = std::get_if<actions::LifecycleFailed>(&poll))
            return failed(failure->code, failure->text);
        else
            std::this_thread::sleep_for(pending_poll_interval);
    }
    // The job went away without a report: what a vanished worker looks like.
    return failed(std::nullopt, orvo_ui::I18nManager::lookup("git-remote-worker-stopped"));
}

// A pending answer is followed to its end; the others end the run at once.
struct PendingFollower : ImmediateOutcome {
    PendingFollower(GitClientApp& application, const actions::LifecycleHandle& lifecycle,
                    std::ostream& stream)
        : app(application), handle(lifecycle), out(stream) {}

    using ImmediateOutcome::operator();
    FinalOutcome operator()(const actions::Pending&) const {
        return follow_pending(app, handle, out);
    }

    GitClientApp& app;
    const actions::LifecycleHandle& handle;
    std::ostream& out;
};

} // namespace

int run_perform(GitClientApp& app, const std::vector<std::string>& args, std::ostream& out) {
    const auto parsed = parse_arguments(args);
    if (!parsed)
        return report(out,
                      failed(std::string(actions::invalid_arguments_code), parsed.error().text()));
    const actions::ActionRequest request{{parsed->type_id, parsed->json}, parsed->operation_type};
    if (parsed->sync)
        return report(out, std::visit(ImmediateOutcome{},
                                      app.perform_operation(request_operation_type(request),
                                                            parsed->type_id, parsed->json)));
    const actions::LifecycleHandle handle = orvo_ui::next_lifecycle_handle();
    return report(
        out, std::visit(PendingFollower{app, handle, out}, perform_request(app, handle, request)));
}

} // namespace git_client
