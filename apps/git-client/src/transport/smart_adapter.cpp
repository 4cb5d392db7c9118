#include "transport/smart_adapter.hpp"

#include "transport/callback_boundary.hpp"

#include <type_traits>

namespace git_client {
namespace {

// libgit2 reads a failed stream call's error from its current error; the code itself only has
// to be negative.
constexpr int stream_failure_code = -2;

int report_io_to_libgit2(const IoError& error) {
    git_error_set_str(GIT_ERROR_NET, error.message.c_str());
    return stream_failure_code;
}

class AdaptedSubtransport;

// libgit2 hands back the C struct it was given; the struct sits first in a standard-layout
// binding so that the C++ object behind it can be found again.
class AdaptedStream {
  public:
    AdaptedStream(AdaptedSubtransport* owner, git_smart_subtransport* owner_binding,
                  std::unique_ptr<SubtransportStream> stream)
        : owner_(owner), stream_(std::move(stream)) {
        binding_.callbacks.subtransport = owner_binding;
        binding_.callbacks.read = &AdaptedStream::read;
        binding_.callbacks.write = &AdaptedStream::write;
        binding_.callbacks.free = &AdaptedStream::free;
        binding_.self = this;
    }

    git_smart_subtransport_stream* c_stream() { return &binding_.callbacks; }
    // The subtransport is going away; it must not be told about this stream's release.
    void forget_owner() { owner_ = nullptr; }

  private:
    struct Binding {
        git_smart_subtransport_stream callbacks;
        AdaptedStream* self;
    };
    static_assert(std::is_standard_layout_v<Binding>);

    static AdaptedStream& of(git_smart_subtransport_stream* stream) {
        return *reinterpret_cast<Binding*>(stream)->self;
    }

    static int read(git_smart_subtransport_stream* stream, char* buffer, size_t size,
                    size_t* bytes_read) {
        return guard_callback([&] {
            auto read = of(stream).stream_->read(std::span<char>(buffer, size));
            if (!read)
                return report_io_to_libgit2(read.error());
            *bytes_read = *read;
            return 0;
        });
    }

    static int write(git_smart_subtransport_stream* stream, const char* data, size_t length) {
        return guard_callback([&] {
            auto written = of(stream).stream_->write(std::span<const char>(data, length));
            if (!written)
                return report_io_to_libgit2(written.error());
            return 0;
        });
    }

    static void free(git_smart_subtransport_stream* stream);

    Binding binding_{};
    AdaptedSubtransport* owner_;
    std::unique_ptr<SubtransportStream> stream_;
};

class AdaptedSubtransport {
  public:
    AdaptedSubtransport(std::unique_ptr<Subtransport> inner, Connection connection)
        : inner_(std::move(inner)), connection_(connection) {
        binding_.callbacks.action = &AdaptedSubtransport::action;
        binding_.callbacks.close = &AdaptedSubtransport::close;
        binding_.callbacks.free = &AdaptedSubtransport::free;
        binding_.self = this;
    }
    ~AdaptedSubtransport() {
        if (open_stream_)
            open_stream_->forget_owner();
    }
    AdaptedSubtransport(const AdaptedSubtransport&) = delete;
    AdaptedSubtransport& operator=(const AdaptedSubtransport&) = delete;

    git_smart_subtransport* c_subtransport() { return &binding_.callbacks; }

    void stream_released(AdaptedStream* stream) {
        if (open_stream_ == stream)
            open_stream_ = nullptr;
    }

  private:
    struct Binding {
        git_smart_subtransport callbacks;
        AdaptedSubtransport* self;
    };
    static_assert(std::is_standard_layout_v<Binding>);

    static AdaptedSubtransport& of(git_smart_subtransport* transport) {
        return *reinterpret_cast<Binding*>(transport)->self;
    }

    static int action(git_smart_subtransport_stream** out, git_smart_subtransport* transport,
                      const char* url, git_smart_service_t service) {
        return guard_callback([&] { return of(transport).open(out, url, service); });
    }

    // A stateful connection answers every service after its advertisement on the same stream:
    // libgit2 insists on getting that very stream back, including for the upload-pack service it
    // asks for while closing a connection that pushed.
    int open(git_smart_subtransport_stream** out, const char* url, git_smart_service_t service) {
        if (connection_ == Connection::Stateful && !is_advertisement(service)) {
            if (!open_stream_)
                return report_to_libgit2(Error(std::string(service_name(service)) +
                                               " requested before its advertisement"));
            *out = open_stream_->c_stream();
            return 0;
        }
        auto stream = inner_->action(url, service);
        if (!stream)
            return report_to_libgit2(stream.error());
        auto* adapted = new AdaptedStream(this, c_subtransport(), std::move(*stream));
        if (connection_ == Connection::Stateful)
            open_stream_ = adapted;
        *out = adapted->c_stream();
        return 0;
    }

    static int close(git_smart_subtransport* transport) {
        return guard_callback([&] {
            auto closed = of(transport).inner_->close();
            return closed ? 0 : report_to_libgit2(closed.error());
        });
    }

    static void free(git_smart_subtransport* transport) { delete &of(transport); }

    Binding binding_{};
    std::unique_ptr<Subtransport> inner_;
    Connection connection_;
    AdaptedStream* open_stream_ = nullptr;
};

void AdaptedStream::free(git_smart_subtransport_stream* stream) {
    AdaptedStream& self = of(stream);
    if (self.owner_)
        self.owner_->stream_released(&self);
    delete &self;
}

// git_transport_smart builds the subtransport through this callback before it returns; the
// pending slot keeps the adapter owned until libgit2 has taken it.
struct PendingSubtransport {
    std::unique_ptr<AdaptedSubtransport> adapter;
};

int hand_over(git_smart_subtransport** out, git_transport*, void* payload) {
    auto& pending = *static_cast<PendingSubtransport*>(payload);
    *out = pending.adapter.release()->c_subtransport();
    return 0;
}

} // namespace

int wrap_as_smart_transport(git_transport** out, git_remote* owner,
                            std::unique_ptr<Subtransport> subtransport, Connection connection) {
    PendingSubtransport pending{
        std::make_unique<AdaptedSubtransport>(std::move(subtransport), connection)};
    git_smart_subtransport_definition definition{
        &hand_over, connection == Connection::RequestResponse ? 1u : 0u, &pending};
    return git_transport_smart(out, owner, &definition);
}

int report_to_libgit2(const Error& error) {
    git_error_set_str(error.git_class.value_or(GIT_ERROR_NONE), error.text().c_str());
    return error.git_code.value_or(GIT_ERROR);
}

} // namespace git_client
