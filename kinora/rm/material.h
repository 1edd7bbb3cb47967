// A material (the specular power and colour and the emissive colour of faces) and a texture
// (an image named by its file; the image itself is read by the renderer's loader).
#pragma once

#include <string>

#include "kinora/rm/math.h"
#include "kinora/rm/object.h"

namespace kinora::rm {

class Material : public Object {
public:
  const char* GetClassName() const override { return "Material"; }
  float GetPower() const { return power_; }
  void SetPower(float power) { power_ = power; }
  Color GetSpecular() const { return specular_; }
  void SetSpecular(Color c) { specular_ = c; }
  Color GetEmissive() const { return emissive_; }
  void SetEmissive(Color c) { emissive_ = c; }

private:
  float power_ = 0;
  Color specular_{0, 0, 0, 1};
  Color emissive_{0, 0, 0, 1};
};

class Texture : public Object {
public:
  explicit Texture(std::string fileName) : fileName_(std::move(fileName)) {}
  const char* GetClassName() const override { return "Texture"; }
  const std::string& GetFileName() const { return fileName_; }

private:
  std::string fileName_;
};

} // namespace kinora::rm
