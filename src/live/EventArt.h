#pragma once
// How an event looks on the events page and in its popups: its emblem and its colour.

#include "platform/math/Color.h"
#include "platform/ui/IconKind.h"

struct EventData;
class Image;

namespace EventArt {
/// The emblem drawn for the event's sprite.
IconKind Emblem(const EventData& data);
/// Paints `image` as the event's picture: its colour as the ground, its emblem on top.
void Paint(Image* image, const EventData& data);
}  // namespace EventArt
