#pragma once

// The engine's result of nearly every operation: 0 is success, anything else
// (almost always 1) a failure that the caller returns at once.
// clang-format 14 takes the attribute for a type and spaces the braces as an
// initialiser.
// clang-format off
enum [[nodiscard]] QNResultEnum : int { QN_OK = 0, QN_FAIL = 1 };
// clang-format on
