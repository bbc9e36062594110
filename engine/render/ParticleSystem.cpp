#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Validation.h"
#include "engine/render/RenderWorld.h"

namespace bistro {
namespace {
// Data never stalls the book: a cycle or a life of zero seconds (or nonsense) counts as this short.
constexpr double minimumSpan = 1e-3;

double Span(float seconds) { return std::isfinite(seconds) ? std::max<double>(seconds, minimumSpan) : minimumSpan; }
} // namespace

double ParticleSystem::EmissionEnd() const {
    const double cycleEnd = loop ? std::numeric_limits<double>::infinity() : Span(duration);
    return std::min(cycleEnd, stoppedAt_);
}

bool ParticleSystem::isEmitting() const { return playing_ && elapsed_ < EmissionEnd(); }

float ParticleSystem::time() const {
    const double cycle = Span(duration);
    const double t = loop ? std::fmod(elapsed_, cycle) : std::min(elapsed_, cycle);
    return static_cast<float>(t);
}

int ParticleSystem::particleCount() const {
    const double rate = std::isfinite(emissionRate) ? std::max(0.0f, emissionRate) : 0.0f;
    // Alive: emitted after the oldest surviving moment and before emission stopped.
    const double from = std::max({0.0, elapsed_ - Span(startLifetime), clearedAt_});
    const double to = std::min(elapsed_, EmissionEnd());
    // The nudge keeps a whole count (rate times a lifetime) from flooring one short on rounding.
    return to > from ? static_cast<int>(std::floor(rate * (to - from) + 1e-6)) : 0;
}

void ParticleSystem::Play() {
    if (isEmitting()) {
        return;
    }
    playing_ = true;
    elapsed_ = 0.0;
    stoppedAt_ = std::numeric_limits<double>::infinity();
    clearedAt_ = 0.0;
}

void ParticleSystem::Stop() {
    if (isEmitting()) {
        stoppedAt_ = elapsed_;
    }
    playing_ = false;
}

void ParticleSystem::Clear() { clearedAt_ = elapsed_; }

void ParticleSystem::Simulate(float deltaTime) {
    const double end = EmissionEnd();
    const double over = end + Span(startLifetime);
    // Past the last particle's death nothing changes; stop counting so a stopped book stays put.
    if (!std::isfinite(end) || elapsed_ < over) {
        elapsed_ += std::max(0.0f, deltaTime);
    }
    if (playing_ && elapsed_ >= over) {
        playing_ = false; // a cycle that does not loop is over once its last particle is gone
    }
}

void ParticleSystem::OnEnable() {
    RenderWorld::Of(*this).Add(*this);
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
    RenderWorld::Of(*this).Remove(*this);
}

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
    BISTRO_FIELDS(r, playOnAwake, duration, loop, startLifetime, startSpeed, startSize, startColor, emissionRate);
    r.Check([](const ParticleSystem& p, ValidationReport& report) {
        if (!(p.duration > 0.0f) || !(p.startLifetime > 0.0f)) {
            report.Error("duration and startLifetime must be positive");
        }
        if (!(p.emissionRate >= 0.0f)) {
            report.Error("emissionRate must not be negative");
        }
    });
}

} // namespace bistro
