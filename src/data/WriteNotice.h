#pragma once
// A notice after every data-changing statement that succeeded, for windows
// that show figures counted from the data (the reminder strip).  One
// listener; it should only schedule its work.

#include <functional>

namespace WriteNotice {
void SetListener(std::function<void()> listener);
void Raise();
}
