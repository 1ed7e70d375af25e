// The particle functions' entry to the engine: the runtime's particle
// engine, made on first use with the game's shared random generator.
#pragma once

#include "code/Code_Runtime.h"
#include "library/Particle_Main.h"

namespace brixel::library {

CParticles& Particles(code::CRuntime& runtime);

}  // namespace brixel::library
