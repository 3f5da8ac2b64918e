// Panels.
#pragma once

#include "Controls.h"

namespace vcl {

enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
using enum TPanelBevel;
const TTypeInfo& PanelBevelTypeInfo();

enum class TBorderStyle { bsNone, bsSingle };
using enum TBorderStyle;
const TTypeInfo& BorderStyleTypeInfo();

using TBevelWidth = Integer;  // 1 to MaxBevelWidth
using TBorderWidth = Integer; // 0 to MaxBorderWidth
// No frame on any screen is wider; the setters clamp into the range.
inline constexpr TBevelWidth MaxBevelWidth = 1000;
inline constexpr TBorderWidth MaxBorderWidth = 1000;

// A bevelled panel. Descendants publish the bevel properties they want.
class TCustomPanel : public TCustomControl {
public:
  explicit TCustomPanel(TComponent* owner);
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel v);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel v);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth v);
  TBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TBorderWidth v);
  // Kept for stored forms; the panel draws the same either way.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle v);

protected:
  // Bevels, border and background in Color, the caption centred; leaves the brush hollow.
  void Paint() override;
  // Every pixel, unless a bevel is only space (which Paint leaves as it finds it).
  bool Opaque() const override { return FBevelOuter != bvSpace && FBevelInner != bvSpace; }

private:
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  TBevelWidth FBevelWidth = 1;
  TBorderWidth FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
};

} // namespace vcl
