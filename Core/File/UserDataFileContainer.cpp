/*
 * Defines the container's two constructors and its destructor, which do no work beyond
 * constructing and destroying the bases.
 */
#include "Core/File/UserDataFileContainer.h"

namespace file {

UserDataFileContainer::UserDataFileContainer() = default;

UserDataFileContainer::UserDataFileContainer(base::SingletoneRegistry& registry)
    : base::Singletone<UserDataFileContainer>(registry) {}

UserDataFileContainer::~UserDataFileContainer() = default;

}  // namespace file
