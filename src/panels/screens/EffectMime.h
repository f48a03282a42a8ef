#pragma once

#include <memory>
#include <optional>

class QMimeData;
class TEffect;

// What an effect dragged between the effect box and the effect screen carries: the effect in
// the lines of the effect-list file (so every field, the name included, survives exactly as in a
// saved list), where it comes from and its item or screen index there. Each side accepts only
// what the other side dragged.
namespace EffectMime {

constexpr const char *Format = "application/x-scenora-effect";

enum class Source { Box, Screen };

QMimeData *encode(const TEffect &effect, Source source, int index);

struct Dragged
{
    std::unique_ptr<TEffect> effect;
    Source source = Source::Box;
    int index = -1;
};
// Nothing when the data carries no effect or cannot be read.
std::optional<Dragged> decode(const QMimeData *data);
// Cheap check for drag-over: is there an effect from `source`?
bool carries(const QMimeData *data, Source source);

} // namespace EffectMime
