#pragma once

// The engine's result of nearly every operation: 0 is success, anything else
// (almost always 1) a failure that the caller returns at once.
enum [[nodiscard]] QNResultEnum : int{QN_OK = 0, QN_FAIL = 1};
