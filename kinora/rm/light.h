// A light: one of five types, a colour, attenuation, range, the spot cone and the frame whose
// subtree it lights (the enable frame; none lights everything).
#pragma once

#include "kinora/rm/math.h"
#include "kinora/rm/object.h"

namespace kinora::rm {

class Frame;

enum class LightType : int { Ambient = 0, Point = 1, Spot = 2, Directional = 3, ParallelPoint = 4 };

class Light : public Object {
public:
  Light(LightType type, Color color) : type_(type), color_(color) {}
  ~Light() override;
  const char* GetClassName() const override { return "Light"; }

  LightType GetType() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float GetConstantAttenuation() const { return constant_; }
  float GetLinearAttenuation() const { return linear_; }
  float GetQuadraticAttenuation() const { return quadratic_; }
  void SetConstantAttenuation(float v) { constant_ = v; }
  void SetLinearAttenuation(float v) { linear_ = v; }
  void SetQuadraticAttenuation(float v) { quadratic_ = v; }
  float GetRange() const { return range_; }
  void SetRange(float v) { range_ = v; }
  // Cone half-angles of a spot light in radians: full light inside the umbra, fading out to the
  // penumbra.
  float GetUmbra() const { return umbra_; }
  void SetUmbra(float v) { umbra_ = v; }
  float GetPenumbra() const { return penumbra_; }
  void SetPenumbra(float v) { penumbra_ = v; }
  Frame* GetEnableFrame() const { return enableFrame_; }
  void SetEnableFrame(Frame* frame);

  // The light's intensity factor at distance d: 1 / (constant + linear d + quadratic d^2), 0
  // beyond the range for the lights that have a position.
  float Attenuation(float d) const;

  static constexpr float kDefaultRange = 256.0f;
  static constexpr float kDefaultUmbra = 0.4f;
  static constexpr float kDefaultPenumbra = 0.5f;

private:
  LightType type_;
  Color color_;
  float constant_ = 1, linear_ = 0, quadratic_ = 0;
  float range_ = kDefaultRange;
  float umbra_ = kDefaultUmbra;
  float penumbra_ = kDefaultPenumbra;
  // Borrowed: a light usually sits inside the subtree it lights, so a counted reference would
  // make a cycle. The frame's destroy callback clears it.
  Frame* enableFrame_ = nullptr;
  static void EnableFrameGone(Object* frame, void* light);
};

} // namespace kinora::rm
