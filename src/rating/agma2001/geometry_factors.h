// The geometry factors that AGMA 2001-D04 takes from the information sheet AGMA 908-B89: the
// pitting resistance geometry factor I (clause 4) with its load sharing ratio mN (clause 3), and
// the bending strength geometry factor J of each member (clause 5). They are worked out on the
// same line-of-action walk and the same critical-section search as 218.01's factors, in single
// precision, with 908's own steps where 908 differs: the minimum length of the contact lines,
// the load point of a helical set of low axial contact ratio and the conventional J that bounds
// it, the helical overlap factor in J,
// the helix angle factors, and the fit of the stress correction factor.
#pragma once

#include "model/record.h"
#include "rating/bending.h"
#include "rating/geometry.h"
#include "rating/pitting.h"
#include "rating/refusal.h"

namespace mesher::agma2001 {

// The three kinds of set 908 tells apart by the axial (face) contact ratio mF.
enum class ContactKind {
  kSpur,            // mF = 0
  kLowAxialRatio,   // helical, mF up to 1 (LACR)
  kConventional,    // helical, mF above 1
};

// The addendum modification coefficient x of each member (the profile shift of the generating
// rack, in units of 1/Pn), which thickens the tooth at the pitch line by 2 x tan phi_n. The
// record has none: its dedendum sets the root and its tooth thickness is the standard one, as
// x = 0. With an x, the member's dedendum stays the record's and its hob's addendum is the
// dedendum plus x.
struct ProfileShifts {
  float pinion = 0.0f;
  float gear = 0.0f;
};

// J of one member with 908's working values (lengths x Pn, angles in radians).
struct MemberJ {
  bool found = false;       // the search found the critical section; J has a value
  float tan_load_angle = 0.0f;  // tan phi_nW at the load point of the (virtual) spur tooth
  float sF = 0.0f;          // tooth thickness at the critical section
  float hF = 0.0f;          // height of the Lewis parabola
  float rhoF = 0.0f;        // least radius of the fillet
  float phi_nL = 0.0f;      // load angle
  float H = 0.0f, L = 0.0f, M = 0.0f;  // the fit of the stress correction factor
  float Kf = 0.0f;          // stress correction factor
  float Ch = 1.0f;          // helix angle factor (conventional helical sets only)
  float K_psi = 1.0f;       // helix angle factor of the form factor (conventional only)
  float Y = 0.0f;           // tooth form factor
  float J = 0.0f;           // 0 without a critical section
  // Of a LACR member, the two J of which J is the lower: loaded at the virtual highest point of
  // single tooth contact, and as a conventional helical member of axial contact ratio just above 1.
  float lacr_J = 0.0f;
  float conventional_J = 0.0f;
  BendingDetail search;     // the critical-section search as it ended
};

struct GeometryFactors {
  ContactKind kind = ContactKind::kSpur;
  PittingResult pitting;    // the walk along the line of action I is taken from
  float mp = 0.0f;          // transverse contact ratio Z / pb
  float mF = 0.0f;          // axial contact ratio F / px
  float na = 0.0f;          // fractional part of mF
  float nr = 0.0f;          // fractional part of mp
  float Lmin = 0.0f;        // minimum total length of the contact lines, inch (conventional only)
  float mN = 1.0f;          // load sharing ratio F / Lmin (1 for spur and LACR sets)
  float C_psi = 1.0f;       // helical overlap factor (LACR sets only)
  float phi_nr = 0.0f;      // operating normal pressure angle
  float I = 0.0f;
  // The walk's refusal (rating/checks.h PittingFault): of kind kNone when the walk has a value
  // everywhere; otherwise I has none and no J was searched.
  Refusal walk_fault;
  MemberJ pinion;
  MemberJ gear;
};

// Which of the factors a rating needs: a factor given to the rating is not worked out. Without
// I and both J, nothing is (not even the walk along the line of action); a member whose J is not
// wanted is not searched, and its MemberJ is left as it starts (not found).
struct WantedFactors {
  bool I = true;
  bool pinion_J = true;
  bool gear_J = true;
  bool Any() const { return I || pinion_J || gear_J; }
};

// I and both J of a record as its derived geometry snaps it (standard center distance), the
// members' profile shifts as given, each only when wanted.
GeometryFactors Agma908GeometryFactors(const GearSetDescription& g, const DerivedGeometry& geometry,
                                       ProfileShifts x = {}, WantedFactors wanted = {});

}  // namespace mesher::agma2001
