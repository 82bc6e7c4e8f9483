// std::nothrow, the tag of the non-throwing operators new.
#include <new>

const std::nothrow_t std::nothrow{};
