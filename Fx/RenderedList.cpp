/*
 * Splits an emitter's live particles into successive draw lists. Build starts at a (kind,
 * particle) position and takes consecutive kinds that share the first one's atlas and blending,
 * optionally stopping at mMaxParticles. It records where the next list starts in mEndKind and
 * mEndParticle. GetNextParticle then hands out mCount particles from mKind and mParticle, and
 * CreateNext builds the next list from the recorded end.
 */
#include "Fx/RenderedList.h"

#include "Fx/Emitter.h"

namespace fx {

bool RenderedList::CreateNext() {
    // A count of 0 means the last Build found nothing, so no later list exists.
    if (!mEmitter || mCount == 0) return false;
    return Build(mEndKind, mEndParticle);
}

bool RenderedList::GetNextParticle(ParticleVertices& out) {
    if (!mEmitter || mGiven >= mCount) return false;
    const auto& kinds = mEmitter->mKinds;
    // Kinds with no particles inside the run are stepped over, the same way Build stepped over
    // them.
    while (mParticle >= kinds[mKind].particles.size()) {
        ++mKind;
        mParticle = 0;
    }
    mEmitter->MakeVertices(mKind, mParticle, out);
    ++mParticle;
    ++mGiven;
    return true;
}

// Counts are reset first, so any false return leaves GetCount at 0.
bool RenderedList::Build(std::size_t kind, std::size_t particle) {
    mCount = 0;
    mGiven = 0;
    if (!mEmitter) return false;
    const auto& kinds = mEmitter->mKinds;
    const auto& defs = mEmitter->mDef->kinds;
    // The first kind with particles left opens the list.
    while (kind < kinds.size() && particle >= kinds[kind].particles.size()) {
        ++kind;
        particle = 0;
    }
    if (kind >= kinds.size()) return false;
    mKind = kind;
    mParticle = particle;
    mAtlas = defs[kind].atlas;
    mIntense = defs[kind].intense;
    for (; kind < kinds.size(); ++kind, particle = 0) {
        std::size_t size = kinds[kind].particles.size();
        // An empty kind neither adds particles nor ends the run. Kinds on atlas 0, then an empty
        // kind on atlas 1, then atlas 0 again, make one list.
        if (size == particle) continue;
        if (defs[kind].atlas != mAtlas || defs[kind].intense != mIntense) break;
        std::size_t take = size - particle;
        // The cap cuts a list inside a kind. With a cap of 100, 80 taken and 50 left in this kind,
        // room is 20: the list ends at 100 and the next begins 20 particles into this kind.
        if (mMaxParticles > 0) {
            auto room = static_cast<std::size_t>(mMaxParticles - mCount);
            if (take >= room) {
                mCount = mMaxParticles;
                mEndKind = kind;
                mEndParticle = particle + room;
                return true;
            }
        }
        mCount += static_cast<int>(take);
    }
    // The next list begins at the kind that broke the run, or past the last kind, which makes the
    // next Build fail.
    mEndKind = kind;
    mEndParticle = 0;
    return true;
}

}  // namespace fx
