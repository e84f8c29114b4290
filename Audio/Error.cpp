/*
 * Keeps each thread's own failure text: SetError replaces it, GetError returns it.
 */
#include "Audio/Error.h"

#include <utility>

namespace audio {

namespace {

thread_local std::string tError;

}  // namespace

void SetError(std::string text) { tError = std::move(text); }

const std::string& GetError() { return tError; }

}  // namespace audio
