#pragma once

// One callable made of several lambdas, for std::visit over an Event: each
// place that handles events lists one lambda per event type and none that
// takes any type, so an event type added to the variant without a handler
// there does not compile.
//
//     std::visit(Overloaded{[](const Frame& e) { ... }, [](const Touch&) { ... }, ...}, event);

namespace fuzzing {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// Clang 14 deduces no template arguments for an aggregate by itself.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace fuzzing
