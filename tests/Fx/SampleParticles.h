#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Fx/Emitter.h"
#include "Fx/EmitterDef.h"
#include "Fx/ParticleFile.h"
#include "Fx/RenderedList.h"

namespace fxtest {

// The sample particle file of the tests, written through the writer:
//   atlases "dots.png" (0) and "stars.png" (1);
//   root: "still";
//   "chips": "burst", "steady";
//   "menu" / "buttons": "kinds".
fx::EmitterDef StillDef();   // one motionless particle: size, frame, colours and fades are easy to predict
fx::EmitterDef BurstDef();   // played once: 10 particles at the start, lives 0.5 to 1 s
fx::EmitterDef SteadyDef();  // looping 40 per second, 0.5 s pre-roll
fx::EmitterDef KindsDef();   // four kinds: intense atlas 0, atlas 1 twice, atlas 0
std::string SampleFile();
std::unique_ptr<fx::ParticleFile> OpenSample();
// A new emitter of a sample definition, found anywhere in the file.
std::unique_ptr<fx::Emitter> SampleEmitter(const std::string& name);

// One rendered list as the emitter handed it out.
struct List {
    int atlas = 0;
    bool intense = false;
    std::vector<fx::ParticleVertices> particles;
};
std::vector<List> Lists(const fx::Emitter& emitter, int maxParticles = 0);
bool SameVertices(const fx::ParticleVertices& a, const fx::ParticleVertices& b);
bool SameLists(const std::vector<List>& a, const std::vector<List>& b);

}  // namespace fxtest
