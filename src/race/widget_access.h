// Small helpers for writing to the race screen's widgets through their handles.
// The race model runs the same with or without the widgets (a headless model test
// builds none), so each write quietly skips a widget that is not there.
#pragma once
#include <string>

#include "platform/display.h"

namespace kv {

inline void setTextOf(const pf::Ref<pf::TextObject>& t, const std::string& text) {
  if (auto* o = t.get()) {
    if (o->text() != text) o->setText(text);
  }
}

template <class T>
inline void setFillOf(const pf::Ref<T>& r, int red, int green, int blue) {
  if (auto* o = r.get()) o->setFillColor(red, green, blue);
}

template <class T>
inline void setVisibleOf(const pf::Ref<T>& r, bool visible) {
  if (auto* o = r.get()) o->isVisible = visible;
}

template <class T>
inline void setAlphaOf(const pf::Ref<T>& r, float alpha) {
  if (auto* o = r.get()) o->alpha = alpha;
}

inline void setSequenceOf(const pf::Ref<pf::SpriteObject>& s, const std::string& seq) {
  if (auto* o = s.get()) {
    if (o->sequence() != seq) o->setSequence(seq);
  }
}

inline void setTintOf(const pf::Ref<pf::SpriteObject>& s, int red, int green, int blue) {
  if (auto* o = s.get()) o->tint = {uint8_t(red), uint8_t(green), uint8_t(blue), 255};
}

}  // namespace kv
