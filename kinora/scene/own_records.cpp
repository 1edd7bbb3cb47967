// The own-record tokenizer, the name look-up of the passes and the QL_Light and QL_Wrap passes.
#include "kinora/scene/own_records.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "kinora/rm/mesh_builder.h"
#include "kinora/scene/wraps.h"

namespace kinora::scene {

namespace {

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool StartsComment(char c) {
  return c == '/' || c == '#';
}

void SkipComment(RecordCursor& cursor) {
  const std::size_t end = cursor.text.find('\n', cursor.position);
  cursor.position = end == std::string_view::npos ? cursor.text.size() : end;
}

void SkipWhiteAndComments(RecordCursor& cursor) {
  while (!cursor.AtEnd()) {
    const char c = cursor.text[cursor.position];
    if (IsWhite(c)) {
      ++cursor.position;
    } else if (StartsComment(c)) {
      SkipComment(cursor);
    } else {
      return;
    }
  }
}

// NextToken without a delimiter, as a view of the text: the passes' word loop copies nothing.
std::optional<std::string_view> NextWord(RecordCursor& cursor, std::size_t maximum) {
  SkipWhiteAndComments(cursor);
  if (cursor.AtEnd()) {
    return std::nullopt;
  }
  const std::size_t start = cursor.position;
  const std::size_t room = maximum == 0 ? 0 : maximum - 1;
  while (!cursor.AtEnd() && cursor.position - start < room) {
    if (IsWhite(cursor.text[cursor.position])) {
      const std::string_view word = cursor.text.substr(start, cursor.position - start);
      ++cursor.position;
      return word;
    }
    ++cursor.position;
  }
  return cursor.text.substr(start, cursor.position - start);
}

// The number at the start of the text as the C library's strtod reads it in the "C" locale
// (0 when there is none), made a float; nothing when it lies beyond the range of a float.
std::optional<float> LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    ++i;
  }
  std::string plain = "0";
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    plain += text[i];
  }
  if (i < text.size() && text[i] == '.') {
    plain += '.';
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      plain += text[i];
    }
  }
  if (digits == 0) {
    return 0.0f;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
      exponent += text[j++];
    }
    const std::size_t first = j;
    for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
      exponent += text[j];
    }
    if (j > first) {
      plain += exponent;
    }
  }
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small a magnitude reads as 0, too large is beyond any float.
    const std::size_t e = plain.find('e');
    if (e != std::string::npos && e + 1 < plain.size() && plain[e + 1] == '-') {
      return 0.0f;
    }
    return std::nullopt;
  }
  if (error != std::errc() || !std::isfinite(value) || std::fabs(value) > FLT_MAX) {
    return std::nullopt;
  }
  return static_cast<float>(negative ? -value : value);
}

// The integer at the start of the text as atol reads it (0 when there is none); nothing when it
// does not fit.
std::optional<long long> LeadingInteger(std::string_view text) {
  // One sign: from_chars takes a "-" itself, a "+" is stepped over.
  const std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
  std::size_t end = start + (start == 0 && !text.empty() && text[0] == '-');
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
    ++end;
  }
  long long value = 0;
  const auto [ptr, error] = std::from_chars(text.data() + start, text.data() + end, value);
  if (error == std::errc::result_out_of_range) {
    return std::nullopt;
  }
  return error == std::errc() ? value : 0;
}

// A quoted name without its quotes: the first and the last character dropped.
std::string Unquoted(const std::string& field) {
  return field.size() < 2 ? std::string() : field.substr(1, field.size() - 2);
}

// Finds frames and builders by name: the loaded hierarchy first (depth first: a frame, its
// visuals, its children), then the rest of the scene it belongs to, then every object of the
// process.
class NameLookup {
public:
  NameLookup(rm::RetainedMode& retainedMode, rm::Frame* loaded) : retainedMode_(retainedMode) {
    // The loaded subtree first, then the rest of its scene (the viewer's camera is there); a
    // name met again later keeps its first frame.
    Collect(loaded);
    if (loaded) {
      Collect(loaded->GetScene());
    }
  }

  rm::Frame* Frame(const std::string& name) const { return Find(frames_, name); }
  rm::MeshBuilder* Builder(const std::string& name) const { return Find(builders_, name); }

private:
  void Collect(rm::Frame* top) {
    std::vector<rm::Frame*> stack;
    if (top) {
      stack.push_back(top);
    }
    while (!stack.empty()) {
      rm::Frame* frame = stack.back();
      stack.pop_back();
      frames_.emplace(frame->GetName(), frame);
      for (const auto& visual : frame->GetVisuals()) {
        if (auto* builder = dynamic_cast<rm::MeshBuilder*>(visual.get())) {
          builders_.emplace(builder->GetName(), builder);
        }
      }
      const auto& children = frame->GetChildren();
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        stack.push_back(it->get());
      }
    }
  }

  template <class T>
  T* Find(const std::map<std::string, T*>& loaded, const std::string& name) const {
    if (name.empty()) {
      return nullptr;
    }
    if (const auto it = loaded.find(name); it != loaded.end()) {
      return it->second;
    }
    rm::Ref<rm::Object> found;
    if (rm::Failed(retainedMode_.GetNamedObject(name, found))) {
      return nullptr;
    }
    return dynamic_cast<T*>(found.get());
  }

  rm::RetainedMode& retainedMode_;
  std::map<std::string, rm::Frame*> frames_;
  std::map<std::string, rm::MeshBuilder*> builders_;
};

// Reads the fields of one record; a field that the text ends in, or that runs into a brace,
// marks the record broken.
class FieldReader {
public:
  explicit FieldReader(RecordCursor& cursor) : cursor_(cursor) {}

  std::string Field(char delimiter) {
    std::string field;
    if (!NextToken(cursor_, &field, kNoMaximum, delimiter) ||
        field.find_first_of("{}") != std::string::npos) {
      broken_ = true;
    }
    return field;
  }
  // A vector or a colour: three values, then the empty field that closes the group.
  void Triple(std::string (&values)[3]) {
    for (std::string& value : values) {
      value = Field(';');
    }
    Field(';');
  }
  // The rest of the record up to its "}".
  void Close() {
    if (!NextToken(cursor_, nullptr, kNoMaximum, '}')) {
      broken_ = true;
    }
  }
  bool broken() const { return broken_; }

private:
  RecordCursor& cursor_;
  bool broken_ = false;
};

// Every number of a record, or nothing when one does not fit a float.
template <std::size_t N>
std::optional<std::array<float, N>> Numbers(const std::string* (&&texts)[N]) {
  std::array<float, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto value = LeadingNumber(*texts[i]);
    if (!value) {
      return std::nullopt;
    }
    values[i] = *value;
  }
  return values;
}

class Pass {
public:
  Pass(std::string_view keyword, rm::RetainedMode& retainedMode, rm::Frame* loaded,
       std::vector<SkippedRecord>* skipped)
      : keyword_(keyword), retainedMode_(retainedMode), names_(retainedMode, loaded),
        skipped_(skipped) {}

  // Runs `record` on every record of the pass's word; its failure ends the pass.
  template <class Record> rm::Result Run(std::string_view text, Record record) {
    RecordCursor cursor(text);
    cursor.position = FirstLineThatMatters(text);
    while (const auto word = NextWord(cursor, 10)) {
      if (*word == "template") {
        if (NextToken(cursor, nullptr, kNoMaximum, '{')) {
          SkipBlock(cursor);
        }
      } else if (*word == keyword_) {
        FieldReader fields(cursor);
        if (!record(fields)) {
          return rm::D3DRMERR_BADFILE;
        }
      }
    }
    return rm::D3DRM_OK;
  }

  // Where the word loop may start without changing what it finds: the start of the line of the
  // first occurrence of the pass's word, when no "template" comes before it (the end of the text
  // when the word does not occur). A word never spans lines and a comment ends with its line,
  // so up to there the loop would only have passed words it ignores; a "template" before might
  // open a declaration that reaches past that line, and then the loop starts at the beginning.
  std::size_t FirstLineThatMatters(std::string_view text) const {
    const std::size_t first = text.find(keyword_);
    if (first == std::string_view::npos) {
      return text.size();
    }
    if (text.substr(0, first).find("template") != std::string_view::npos) {
      return 0;
    }
    const std::size_t lineEnd = text.rfind('\n', first);
    return lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
  }

  void Skip(const std::string& name, std::string reason) {
    if (skipped_) {
      skipped_->push_back({std::string(keyword_), name, std::move(reason)});
    }
  }

  rm::RetainedMode& retainedMode() { return retainedMode_; }
  const NameLookup& names() const { return names_; }

private:
  std::string_view keyword_;
  rm::RetainedMode& retainedMode_;
  NameLookup names_;
  std::vector<SkippedRecord>* skipped_;
};

const char* const kBeyondFloat = "a number beyond the range of a float";

} // namespace

bool NextToken(RecordCursor& cursor, std::string* buffer, std::size_t maximum, char delimiter) {
  if (buffer) {
    buffer->clear();
  }
  if (delimiter == 0) {
    const auto word = NextWord(cursor, maximum);
    if (word && buffer) {
      buffer->assign(*word);
    }
    return word.has_value();
  }
  SkipWhiteAndComments(cursor);
  if (cursor.AtEnd()) {
    return false;
  }
  std::size_t copied = 0;
  while (!cursor.AtEnd()) {
    const char c = cursor.text[cursor.position];
    if (c == delimiter) {
      ++cursor.position;
      return true;
    }
    if (StartsComment(c)) {
      SkipComment(cursor);
      continue;
    }
    if (IsWhite(c)) {
      ++cursor.position;
      continue;
    }
    if (maximum != kNoMaximum && copied + 1 >= maximum) {
      return true; // stopped early; the delimiter is still ahead
    }
    if (buffer) {
      buffer->push_back(c);
    }
    ++copied;
    ++cursor.position;
  }
  return false;
}

bool SkipBlock(RecordCursor& cursor) {
  int depth = 1;
  while (!cursor.AtEnd()) {
    const char c = cursor.text[cursor.position];
    if (StartsComment(c)) {
      SkipComment(cursor);
      continue;
    }
    ++cursor.position;
    if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return true;
    }
  }
  return false;
}

rm::Result LightPass(std::string_view text, rm::RetainedMode& retainedMode, rm::Frame* loaded,
                     std::vector<SkippedRecord>* skipped) {
  Pass pass("QL_Light", retainedMode, loaded, skipped);
  return pass.Run(text, [&](FieldReader& fields) {
    const std::string name = fields.Field('{');
    const std::string frameName = Unquoted(fields.Field(';'));
    const std::string enableName = Unquoted(fields.Field(';'));
    const std::string typeText = fields.Field(';');
    std::string attenuation[3], color[3];
    fields.Triple(attenuation);
    fields.Triple(color);
    const std::string penumbra = fields.Field(';');
    const std::string range = fields.Field(';');
    fields.Close();
    if (fields.broken()) {
      return false;
    }
    if (frameName.empty()) {
      pass.Skip(name, "no frame name");
      return true;
    }
    const auto type = LeadingInteger(typeText);
    if (!type || *type < 0 || *type > 4) {
      pass.Skip(name, "light type " + typeText + " is not one of 0 to 4");
      return true;
    }
    const auto values = Numbers({&attenuation[0], &attenuation[1], &attenuation[2], &color[0],
                                 &color[1], &color[2], &penumbra, &range});
    if (!values) {
      pass.Skip(name, kBeyondFloat);
      return true;
    }
    rm::Frame* frame = pass.names().Frame(frameName);
    if (!frame) {
      pass.Skip(name, "no frame \"" + frameName + "\"");
      return true;
    }
    const auto& v = *values;
    rm::Ref<rm::Light> light =
        pass.retainedMode().CreateLightRGB(static_cast<rm::LightType>(*type), v[3], v[4], v[5]);
    if (rm::Frame* enable = pass.names().Frame(enableName)) {
      light->SetEnableFrame(enable);
    }
    light->SetConstantAttenuation(v[0]);
    light->SetLinearAttenuation(v[1]);
    light->SetQuadraticAttenuation(v[2]);
    light->SetPenumbra(v[6]);
    light->SetRange(v[7]);
    light->SetName(name);
    frame->AddLight(light);
    return true;
  });
}

rm::Result WrapPass(std::string_view text, rm::RetainedMode& retainedMode, rm::Frame* loaded,
                    std::vector<SkippedRecord>* skipped) {
  Pass pass("QL_Wrap", retainedMode, loaded, skipped);
  return pass.Run(text, [&](FieldReader& fields) {
    const std::string name = fields.Field('{');
    const std::string referenceName = Unquoted(fields.Field(';'));
    const std::string typeText = fields.Field(';');
    std::string origin[3], direction[3], up[3];
    fields.Triple(origin);
    fields.Triple(direction);
    fields.Triple(up);
    const std::string ou = fields.Field(';');
    const std::string ov = fields.Field(';');
    const std::string su = fields.Field(';');
    const std::string sv = fields.Field(';');
    fields.Close();
    if (fields.broken()) {
      return false;
    }
    if (name.empty()) {
      pass.Skip(name, "no builder name");
      return true;
    }
    rm::MeshBuilder* builder = pass.names().Builder(name);
    if (!builder) {
      pass.Skip(name, "no mesh builder \"" + name + "\"");
      return true;
    }
    const auto type = LeadingInteger(typeText);
    if (!type || *type < 0 || *type > 3) {
      pass.Skip(name, "wrap type " + typeText + " is not one of 0 to 3");
      return true;
    }
    const auto values = Numbers({&origin[0], &origin[1], &origin[2], &direction[0], &direction[1],
                                 &direction[2], &up[0], &up[1], &up[2], &ou, &ov, &su, &sv});
    if (!values) {
      pass.Skip(name, kBeyondFloat);
      return true;
    }
    const auto& v = *values;
    TAppData& data = AttachAppData(*builder);
    if (!data.wrap) {
      data.wrap = std::make_unique<TWrap>();
    }
    TWrap& wrap = *data.wrap;
    wrap.type = static_cast<rm::WrapType>(*type);
    wrap.ox = v[0], wrap.oy = v[1], wrap.oz = v[2];
    wrap.dx = v[3], wrap.dy = v[4], wrap.dz = v[5];
    wrap.ux = v[6], wrap.uy = v[7], wrap.uz = v[8];
    wrap.ou = v[9], wrap.ov = v[10], wrap.su = v[11], wrap.sv = v[12];
    wrap.object = builder;
    wrap.SetReferenceFrame(pass.names().Frame(referenceName));
    wrap.ApplyWrap();
    return true;
  });
}

} // namespace kinora::scene
