#include "output/set_caption.h"

#include <cmath>

#include "design/units.h"
#include "model/numtext.h"

namespace mesher {

namespace {

// The material's table name without its padding.
std::string Material(const BuiltInTables& tables, float material) {
  const std::string name = MaterialShortName(tables, material);
  return name.empty() ? "material " + ShortestText(material) : name;
}

// The hardness a member's kind names: Brinell for kinds 0 and 1, Rockwell C for kind 2.
std::string Hardness(float kind, float brinell, float rockwell) {
  if (kind == 0.0f || kind == 1.0f) return " " + ShortestText(brinell) + " HB";
  if (kind == 2.0f) return " " + ShortestText(rockwell) + " HRC";
  return "";
}

}  // namespace

std::string GearSetCaption(const GearSetDescription& g, const DerivedGeometry& geometry, const BuiltInTables& tables,
                           bool si) {
  std::string s;
  if (std::isfinite(geometry.pinion_teeth) && std::isfinite(geometry.gear_teeth))
    s += ShortestText(geometry.pinion_teeth) + "/" + ShortestText(geometry.gear_teeth) + " teeth, ";
  // Values given in SI as typed: the shortest text that gives the record's single back.
  s += si ? "mn " + SiEchoText(Unit::kDiametralPitch, g.normal_diametral_pitch) + " mm, "
          : "Pn " + ShortestText(g.normal_diametral_pitch) + ", ";
  s += ShortestText(g.normal_pressure_angle) + "° PA, ";
  s += g.helix_angle == 0.0f ? std::string("spur") : "helix " + ShortestText(g.helix_angle) + "°";
  s += ", face " + (si ? SiEchoText(Unit::kInch, g.face_width) + " mm, " : ShortestText(g.face_width) + " in, ") +
       ShortestText(g.pinion_rpm) + " rpm; pinion " +
       Material(tables, g.pinion_material) + Hardness(g.pinion_hardness_kind, g.pinion_brinell, g.pinion_rockwell) +
       ", gear " + Material(tables, g.gear_material) + Hardness(g.gear_hardness_kind, g.gear_brinell, g.gear_rockwell);
  return s;
}

}  // namespace mesher
