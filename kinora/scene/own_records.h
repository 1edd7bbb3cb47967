// Reading the own records of a scene file: a small tokenizer over the whole text and the two
// passes that create the QL_Light lights and re-apply the QL_Wrap wraps.
//
// The tokenizer skips comments ("/" or "#" to the line end) and white space. A pass takes the
// text as words of at most nine characters (longer words come in pieces); "template" skips the
// declaration that follows, and only its own record word starts a record. A record's fields are
// read up to their delimiters with white space left out. A record without its closing "}", or
// whose fields run into a brace (a field missing), ends the pass with D3DRMERR_BADFILE; a record
// whose frame or builder is not found, or whose values do not fit, is skipped.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "kinora/rm/frame.h"
#include "kinora/rm/result.h"
#include "kinora/rm/retained_mode.h"

namespace kinora::scene {

// A position in the text that NextToken and SkipBlock move on.
struct RecordCursor {
  explicit RecordCursor(std::string_view text) : text(text) {}
  bool AtEnd() const { return position >= text.size(); }

  std::string_view text;
  std::size_t position = 0;
};

inline constexpr std::size_t kNoMaximum = std::numeric_limits<std::size_t>::max();

// Skips comments and white space, then copies into `buffer` (which may be null: skip only):
// with a delimiter, the characters up to it without white space and comments, the delimiter
// consumed; without one (0), the characters up to the next white space, which is consumed.
// Copying stops early once maximum − 1 characters are copied (the rest stays for the next call;
// a maximum below 2 copies nothing and leaves the cursor where the token starts).
// False when the text ends before anything is copied, or before the delimiter.
bool NextToken(RecordCursor& cursor, std::string* buffer, std::size_t maximum, char delimiter);

// Skips a brace-balanced block whose "{" was already read, braces inside comments not counted,
// and stops after its matching "}". False when the text ends first.
bool SkipBlock(RecordCursor& cursor);

// An own record that a pass read but did not apply, and why.
struct SkippedRecord {
  std::string record; // "QL_Light" or "QL_Wrap"
  std::string name;   // the light's or the builder's name
  std::string reason;
  friend bool operator==(const SkippedRecord&, const SkippedRecord&) = default;
};

// The passes look names up in `loaded` (the frame the file was loaded into, with its subtree)
// first, depth first, then in the rest of the scene `loaded` belongs to, and then among every
// object of the process (GetNamedObject), so that a record may name a frame outside the file,
// such as the viewer's camera "Camera1", and finds the camera of its own window first. A name found
// on an object of another kind counts as not found.
//
// The light pass: each QL_Light record makes a light (CreateLightRGB) with its enable frame,
// attenuation, penumbra, range and name, added to the frame it names.
rm::Result LightPass(std::string_view text, rm::RetainedMode& retainedMode, rm::Frame* loaded,
                     std::vector<SkippedRecord>* skipped = nullptr);

// The wrap pass: each QL_Wrap record fills the TWrap of the builder it names (TAppData attached
// when missing) and applies it.
rm::Result WrapPass(std::string_view text, rm::RetainedMode& retainedMode, rm::Frame* loaded,
                    std::vector<SkippedRecord>* skipped = nullptr);

} // namespace kinora::scene
