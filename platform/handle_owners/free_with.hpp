// The deleter of every owner of a C library's handle: std::unique_ptr<T, FreeWith<free_function>>
// frees the handle with the library's own function, on every path out.
#pragma once

namespace handle_owners {

template <auto Free> struct FreeWith {
    template <typename T> void operator()(T* handle) const noexcept { Free(handle); }
};

} // namespace handle_owners
