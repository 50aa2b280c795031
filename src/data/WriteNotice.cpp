/*
 * Keeps one listener in a function-local static; Raise calls it only when one is set.
 */
#include "data/WriteNotice.h"

namespace {
std::function<void()> &listener()
{
    static std::function<void()> fn;
    return fn;
}
} // namespace

void WriteNotice::SetListener(std::function<void()> fn) { listener() = std::move(fn); }

void WriteNotice::Raise()
{
    if (listener())
        listener()();
}
