/*
 * Deletes each per-type map destroyer, which frees its map.
 */
#include "Core/Resource/ResourceManager.h"

namespace resource {

ResourceManager::~ResourceManager() {
    for (Destroyer* destroyer : mDestroyers) delete destroyer;
    mDestroyers.clear();
}

}  // namespace resource
