// The .x text reader: a tokenizer over the text and a recursive reader of the data objects that
// the layer knows. Every count is checked against what follows and every index against what it
// indexes; any disagreement refuses the whole file.
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "base/number_reading.h"
#include "kinora/rm/x_file.h"

namespace kinora::rm {

namespace {

// Numbers of the format: "." as the decimal point, no blanks, any float magnitude.
constexpr base::NumberRules kXNumbers{'.', 0, false, true, FLT_MAX};

// Frames and data objects may nest; deeper than this is refused rather than risking the stack.
constexpr int kMaxDepth = 128;

struct BadFile {
  std::string why;
};

// The common forms of the numbers read straight from the text, with the value that the number
// rules give them; nothing for any other form, which the rules then read (or refuse).
// Counts and indices: up to nine digits.
std::optional<int> QuickCount(std::string_view text) {
  if (text.empty() || text.size() > 9) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// Decimals that begin with a digit, "-" or ".": what from_chars takes whole of these the rules
// take too, converted the same way (in double precision, rounded once to float).
std::optional<float> QuickDecimal(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  // Plain decimals ("-12.345678") of up to 15 digits, the form writers use: the digits as an
  // integer and the power of ten are both exact doubles, so their quotient is the correctly
  // rounded double that from_chars would give.
  {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::uint64_t digits = 0;
    int count = 0, fraction = -1;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        digits = digits * 10 + std::uint64_t(c - '0');
        ++count;
        fraction += fraction >= 0;
      } else if (c == '.' && fraction < 0) {
        fraction = 0;
      } else {
        break;
      }
    }
    if (i == text.size() && count > 0 && count <= 15) {
      const double value = double(digits) / kPowers[fraction < 0 ? 0 : fraction];
      return static_cast<float>(text[0] == '-' ? -value : value);
    }
  }
  const char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
  if (!((first >= '0' && first <= '9') || first == '.')) {
    return std::nullopt;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (error != std::errc() || ptr != end || !(std::fabs(value) <= FLT_MAX)) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

enum class TokenKind { End, Word, String, Guid, Open, Close, Semicolon, Comma };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text; // a word, or a string without its quotes
  int line = 1;
};

class Lexer {
public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token Next() {
    if (peeked_) {
      Token t = *peeked_;
      peeked_.reset();
      return t;
    }
    return Scan();
  }
  const Token& Peek() {
    if (!peeked_) {
      peeked_ = Scan();
    }
    return *peeked_;
  }
  // The next token that is not a "," or ";": the separators between values are passed over
  // with the white space, without making tokens of them.
  Token NextAfterSeparators() {
    if (peeked_) {
      const Token t = *peeked_;
      peeked_.reset();
      if (t.kind != TokenKind::Semicolon && t.kind != TokenKind::Comma) {
        return t;
      }
    }
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';') {
        ++pos_;
      } else if (CommentAt(pos_)) {
        while (pos_ < text_.size() && text_[pos_] != '\n') {
          ++pos_;
        }
      } else {
        break;
      }
    }
    return Scan();
  }
  int line() { return Peek().line; }
  // Characters not yet read: no count can ask for more items than this text could hold.
  std::size_t remaining() const { return text_.size() - pos_; }

private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static constexpr std::array<bool, 256> kDelimiters = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view(" \t\r\n{};,\"<#")) {
      table[c] = true;
    }
    return table;
  }();
  static bool IsDelimiter(char c) { return kDelimiters[static_cast<unsigned char>(c)]; }
  bool CommentAt(std::size_t i) const {
    return text_[i] == '#' || (text_[i] == '/' && i + 1 < text_.size() && text_[i + 1] == '/');
  }

  Token Scan() {
    for (;;) {
      while (pos_ < text_.size() && IsSpace(text_[pos_])) {
        line_ += text_[pos_] == '\n';
        ++pos_;
      }
      if (pos_ < text_.size() && CommentAt(pos_)) {
        while (pos_ < text_.size() && text_[pos_] != '\n') {
          ++pos_;
        }
        continue;
      }
      break;
    }
    Token t;
    t.line = line_;
    if (pos_ >= text_.size()) {
      return t;
    }
    const char c = text_[pos_];
    const auto single = [&](TokenKind kind) {
      t.kind = kind;
      t.text = text_.substr(pos_++, 1);
      return t;
    };
    switch (c) {
    case '{':
      return single(TokenKind::Open);
    case '}':
      return single(TokenKind::Close);
    case ';':
      return single(TokenKind::Semicolon);
    case ',':
      return single(TokenKind::Comma);
    case '"':
    case '<': {
      const char close = c == '"' ? '"' : '>';
      const std::size_t end = text_.find(close, pos_ + 1);
      if (end == std::string_view::npos) {
        throw BadFile{c == '"' ? "a string without its closing quote" : "a GUID without its \">\""};
      }
      t.kind = c == '"' ? TokenKind::String : TokenKind::Guid;
      t.text = text_.substr(pos_ + 1, end - pos_ - 1);
      for (char inside : t.text) {
        line_ += inside == '\n';
      }
      pos_ = end + 1;
      return t;
    }
    default:
      break;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsDelimiter(text_[pos_]) &&
           !(text_[pos_] == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
      ++pos_;
    }
    t.kind = TokenKind::Word;
    t.text = text_.substr(start, pos_ - start);
    return t;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::optional<Token> peeked_;
};

// What a Material data object gives a face.
struct MaterialEntry {
  Color faceColor;
  Ref<Material> material;
  Ref<Texture> texture;
};

class Reader {
public:
  Reader(std::string_view body, int firstLine, XLoadReport& report)
      : lexer_(body), report_(report), firstLine_(firstLine) {}

  // Reads every top-level object; `frames` and `meshes` receive the top-level ones.
  void ReadAll(std::vector<Ref<Frame>>& frames, std::vector<Ref<MeshBuilder>>& meshes) {
    for (;;) {
      const Token t = lexer_.Next();
      switch (t.kind) {
      case TokenKind::End:
        return;
      case TokenKind::Semicolon:
      case TokenKind::Comma:
        continue;
      case TokenKind::Open:
        // A reference at the top level refers to something already loaded: nothing to do.
        ReadReferenceAfterOpen();
        continue;
      case TokenKind::Word:
        break;
      default:
        Fail(t.line, "unexpected text at the top level");
      }
      if (t.text == "template") {
        SkipTemplate();
        continue;
      }
      std::string name;
      OpenObject(name);
      if (t.text == "Frame") {
        Ref<Frame> frame = ReadFrame(name, 1);
        frames.push_back(frame);
      } else if (t.text == "Mesh") {
        meshes.push_back(ReadMesh(name));
      } else if (t.text == "Material") {
        MaterialEntry entry = ReadMaterial(1);
        Remember(name, entry.material);
        if (!name.empty()) {
          namedEntries_[name] = entry;
        }
      } else {
        Skip(t.text, 1);
      }
    }
  }

  const std::set<const Object*>& referencedMeshes() const { return referencedMeshes_; }

  // The first mesh of the text, wherever it is; null when there is none.
  Ref<MeshBuilder> firstMesh() const { return firstMesh_; }

private:
  [[noreturn]] void Fail(int line, const std::string& why) {
    throw BadFile{"line " + std::to_string(line + firstLine_ - 1) + ": " + why};
  }

  void Expect(TokenKind kind, const char* what) {
    const Token t = lexer_.Next();
    if (t.kind != kind) {
      Fail(t.line, std::string("expected ") + what);
    }
  }

  // After the template name: an optional object name, "{" and an optional GUID.
  void OpenObject(std::string& name) {
    Token t = lexer_.Next();
    if (t.kind == TokenKind::Word) {
      name = std::string(t.text);
      t = lexer_.Next();
    }
    if (t.kind != TokenKind::Open) {
      Fail(t.line, "expected \"{\" after the template name");
    }
    if (lexer_.Peek().kind == TokenKind::Guid) {
      lexer_.Next();
    }
  }

  // "template Name { ... }": the declaration is skipped; the names it uses are known anyway.
  void SkipTemplate() {
    std::string name;
    OpenObject(name);
    SkipToClose(1);
  }

  // Skips to the "}" that closes a block whose "{" was read.
  void SkipToClose(int depth) {
    if (depth > kMaxDepth) {
      Fail(lexer_.line(), "objects nested too deeply");
    }
    for (;;) {
      const Token t = lexer_.Next();
      if (t.kind == TokenKind::End) {
        Fail(t.line, "a data object without its closing \"}\"");
      }
      if (t.kind == TokenKind::Close) {
        return;
      }
      if (t.kind == TokenKind::Open) {
        SkipToClose(depth + 1);
      }
    }
  }

  void Skip(std::string_view templateName, int depth) {
    report_.skippedRecords.emplace_back(templateName);
    SkipToClose(depth);
  }

  // "{ Name }" after its "{": the name (empty for a reference by GUID only).
  std::string ReadReferenceAfterOpen() {
    std::string name;
    Token t = lexer_.Next();
    if (t.kind == TokenKind::Word) {
      name = std::string(t.text);
      t = lexer_.Next();
    }
    if (t.kind == TokenKind::Guid) {
      t = lexer_.Next();
    }
    if (t.kind != TokenKind::Close) {
      Fail(t.line, "a reference without its closing \"}\"");
    }
    return name;
  }

  void Remember(const std::string& name, const Ref<Object>& object) {
    if (!name.empty()) {
      named_[name] = object;
    }
  }

  Ref<Object> Lookup(const std::string& name) {
    const auto it = named_.find(name);
    if (it == named_.end()) {
      report_.unresolvedReferences.push_back(name);
      return {};
    }
    return it->second;
  }

  // The next word, separators before it skipped.
  Token NextValue(const char* what) {
    const Token t = lexer_.NextAfterSeparators();
    if (t.kind != TokenKind::Word) {
      Fail(t.line, std::string("expected ") + what);
    }
    return t;
  }

  float ReadFloat() {
    const Token t = NextValue("a number");
    if (const auto quick = QuickDecimal(t.text)) {
      return *quick;
    }
    const auto value = base::ReadDecimal(t.text, kXNumbers);
    if (!value) {
      Fail(t.line, "'" + std::string(t.text.substr(0, 40)) + "' is not a number");
    }
    return *value;
  }

  int ReadInt(const char* what) {
    const Token t = NextValue(what);
    if (const auto quick = QuickCount(t.text)) {
      return *quick;
    }
    const auto value = base::ReadInteger(t.text, kXNumbers);
    if (!value || *value < 0) {
      Fail(t.line, std::string("'") + std::string(t.text.substr(0, 40)) + "' is not " + what);
    }
    return *value;
  }

  Vector ReadVector() {
    Vector v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    v.z = ReadFloat();
    return v;
  }

  Color ReadColor(bool alpha) {
    Color c;
    c.r = ReadFloat();
    c.g = ReadFloat();
    c.b = ReadFloat();
    c.a = alpha ? ReadFloat() : 1.0f;
    return c;
  }

  // Reads the children of an object until its "}", calling `child` for each data object
  // (template name, object name) and `reference` for each reference.
  template <class Child, class Reference>
  void ReadChildren(Child child, Reference reference, int depth) {
    if (depth > kMaxDepth) {
      Fail(lexer_.line(), "objects nested too deeply");
    }
    for (;;) {
      const Token t = lexer_.Next();
      switch (t.kind) {
      case TokenKind::Close:
        return;
      case TokenKind::Semicolon:
      case TokenKind::Comma:
        continue;
      case TokenKind::Open:
        reference(ReadReferenceAfterOpen(), t.line);
        continue;
      case TokenKind::Word: {
        std::string name;
        OpenObject(name);
        child(t.text, name, t.line);
        continue;
      }
      case TokenKind::End:
        Fail(t.line, "a data object without its closing \"}\"");
      default:
        Fail(t.line, "unexpected text inside a data object");
      }
    }
  }

  Ref<Frame> ReadFrame(const std::string& name, int depth) {
    Ref<Frame> frame = Create<Frame>();
    frame->SetName(name);
    ReadChildren(
        [&](std::string_view type, const std::string& childName, int) {
          if (type == "FrameTransformMatrix") {
            Matrix m;
            for (auto& row : m.m) {
              for (float& value : row) {
                value = ReadFloat();
              }
            }
            frame->AddTransform(CombineType::Replace, m);
            SkipToClose(depth + 1);
          } else if (type == "Frame") {
            frame->AddChild(ReadFrame(childName, depth + 1));
          } else if (type == "Mesh") {
            frame->AddVisual(ReadMesh(childName));
          } else {
            Skip(type, depth + 1);
          }
        },
        [&](const std::string& referenced, int) {
          Ref<Object> object = Lookup(referenced);
          if (object && std::string_view(object->GetClassName()) == "Builder") {
            referencedMeshes_.insert(object.get());
            frame->AddVisual(object);
          }
        },
        depth);
    return frame;
  }

  MaterialEntry ReadMaterial(int depth) {
    MaterialEntry entry;
    entry.faceColor = ReadColor(true);
    entry.material = Create<Material>();
    entry.material->SetPower(ReadFloat());
    entry.material->SetSpecular(ReadColor(false));
    entry.material->SetEmissive(ReadColor(false));
    ReadChildren(
        [&](std::string_view type, const std::string&, int line) {
          if (type == "TextureFilename" || type == "TextureFileName") {
            Token t = lexer_.Next();
            while (t.kind == TokenKind::Semicolon || t.kind == TokenKind::Comma) {
              t = lexer_.Next();
            }
            if (t.kind != TokenKind::String) {
              Fail(line, "a texture file name that is not a string");
            }
            entry.texture = Create<Texture>(std::string(t.text));
            SkipToClose(depth + 1);
          } else {
            Skip(type, depth + 1);
          }
        },
        [](const std::string&, int) {}, depth);
    return entry;
  }

  // Nothing is allocated ahead for a count: a count larger than the text ends in a refusal when
  // the text runs out.
  int ReadCount(const char* what) { return ReadInt(what); }

  // Room to reserve for `count` items of at least `shortest` characters each: never more than
  // the rest of the text could hold, so a false count costs nothing.
  std::size_t Room(int count, std::size_t shortest) const {
    return std::min<std::size_t>(std::size_t(count), lexer_.remaining() / shortest + 1);
  }

  Ref<MeshBuilder> ReadMesh(const std::string& name) {
    const int meshLine = lexer_.line();
    Ref<MeshBuilder> mesh = Create<MeshBuilder>();
    mesh->SetName(name);
    const int vertexCount = ReadCount("a vertex count");
    mesh->vertices.reserve(Room(vertexCount, 6));
    for (int i = 0; i < vertexCount; ++i) {
      mesh->vertices.push_back(ReadVector());
    }
    const int faceCount = ReadCount("a face count");
    // The faces' corners one after another: face f's are corners[starts[f]] up to starts[f + 1].
    std::vector<std::uint32_t> starts{0};
    std::vector<int> corners;
    starts.reserve(Room(faceCount, 8) + 1);
    corners.reserve(Room(faceCount, 8) * 4);
    for (int f = 0; f < faceCount; ++f) {
      const int line = lexer_.line();
      const int n = ReadCount("a face's vertex count");
      if (n < 3) {
        Fail(line, "face " + std::to_string(f) + " has fewer than three vertices");
      }
      for (int i = 0; i < n; ++i) {
        const int index = ReadInt("a vertex index");
        if (index >= vertexCount) {
          Fail(line, "face " + std::to_string(f) + " names vertex " + std::to_string(index) +
                         " of " + std::to_string(vertexCount));
        }
        corners.push_back(index);
      }
      starts.push_back(std::uint32_t(corners.size()));
    }
    // Parallel to `corners` when the mesh has normals.
    std::vector<int> normalCorners;
    bool hasFaceNormals = false;
    std::vector<int> faceMaterials;
    std::vector<MaterialEntry> materials;
    int materialCount = 0;
    std::vector<std::pair<bool, bool>> wraps;
    std::set<std::string_view> seenParts;
    ReadChildren(
        [&](std::string_view type, const std::string&, int line) {
          // Each part of a mesh comes once: a second one would mix its indices with the first's.
          static constexpr std::string_view kParts[] = {"MeshNormals", "MeshTextureCoords",
                                                        "MeshVertexColors", "MeshFaceWraps",
                                                        "MeshMaterialList"};
          for (std::string_view part : kParts) {
            if (type == part && !seenParts.insert(part).second) {
              Fail(line, "a second " + std::string(part) + " in one mesh");
            }
          }
          if (type == "MeshNormals") {
            const int normalCount = ReadCount("a normal count");
            mesh->normals.reserve(Room(normalCount, 6));
            for (int i = 0; i < normalCount; ++i) {
              mesh->normals.push_back(ReadVector());
            }
            const int count = ReadCount("a face count");
            if (count != faceCount) {
              Fail(line, "normals for " + std::to_string(count) + " faces of " +
                             std::to_string(faceCount));
            }
            normalCorners.reserve(corners.size());
            for (int f = 0; f < count; ++f) {
              const int n = ReadCount("a face's normal count");
              const std::size_t size = starts[f + 1] - starts[f];
              if (std::size_t(n) != size) {
                Fail(line, "face " + std::to_string(f) + " has " + std::to_string(n) +
                               " normals for " + std::to_string(size) + " vertices");
              }
              for (int i = 0; i < n; ++i) {
                const int index = ReadInt("a normal index");
                if (index >= normalCount) {
                  Fail(line, "face " + std::to_string(f) + " names normal " +
                                 std::to_string(index) + " of " + std::to_string(normalCount));
                }
                normalCorners.push_back(index);
              }
            }
            hasFaceNormals = true;
            SkipToClose(2);
          } else if (type == "MeshTextureCoords") {
            const int count = ReadCount("a texture coordinate count");
            if (count != vertexCount) {
              Fail(line, std::to_string(count) + " texture coordinates for " +
                             std::to_string(vertexCount) + " vertices");
            }
            for (int i = 0; i < count; ++i) {
              TextureCoordinate tc;
              tc.u = ReadFloat();
              tc.v = ReadFloat();
              mesh->textureCoordinates.push_back(tc);
            }
            SkipToClose(2);
          } else if (type == "MeshVertexColors") {
            const int count = ReadCount("a vertex colour count");
            mesh->vertexColors.assign(vertexCount, Color{});
            for (int i = 0; i < count; ++i) {
              const int index = ReadInt("a vertex index");
              if (index >= vertexCount) {
                Fail(line, "a colour for vertex " + std::to_string(index) + " of " +
                               std::to_string(vertexCount));
              }
              mesh->vertexColors[index] = ReadColor(true);
            }
            // A mesh that gives its vertices colours is drawn in them.
            mesh->colorSource = ColorSource::Vertex;
            SkipToClose(2);
          } else if (type == "MeshFaceWraps") {
            const int count = ReadCount("a face count");
            if (count != faceCount) {
              Fail(line,
                   "wraps for " + std::to_string(count) + " faces of " + std::to_string(faceCount));
            }
            for (int i = 0; i < count; ++i) {
              const bool u = ReadInt("0 or 1") != 0;
              const bool v = ReadInt("0 or 1") != 0;
              wraps.emplace_back(u, v);
            }
            SkipToClose(2);
          } else if (type == "MeshMaterialList") {
            materialCount = ReadCount("a material count");
            const int count = ReadCount("a face count");
            if (count > faceCount) {
              Fail(line, "materials for " + std::to_string(count) + " faces of " +
                             std::to_string(faceCount));
            }
            for (int i = 0; i < count; ++i) {
              const int index = ReadInt("a material index");
              if (index >= materialCount) {
                Fail(line, "face " + std::to_string(i) + " names material " +
                               std::to_string(index) + " of " + std::to_string(materialCount));
              }
              faceMaterials.push_back(index);
            }
            ReadChildren(
                [&](std::string_view childType, const std::string& childName, int) {
                  if (childType == "Material") {
                    MaterialEntry entry = ReadMaterial(3);
                    Remember(childName, entry.material);
                    if (!childName.empty()) {
                      namedEntries_[childName] = entry;
                    }
                    materials.push_back(std::move(entry));
                  } else {
                    Skip(childType, 3);
                  }
                },
                [&](const std::string& referenced, int refLine) {
                  const auto it = namedEntries_.find(referenced);
                  if (it == namedEntries_.end()) {
                    report_.unresolvedReferences.push_back(referenced);
                    Fail(refLine,
                         "a material list refers to the unknown material \"" + referenced + "\"");
                  }
                  materials.push_back(it->second);
                },
                2);
          } else {
            Skip(type, 2);
          }
        },
        [&](const std::string& referenced, int) { Lookup(referenced); }, 1);

    if (!faceMaterials.empty() && int(materials.size()) < materialCount) {
      Fail(meshLine, "a material list of " + std::to_string(materialCount) + " materials holds " +
                         std::to_string(materials.size()));
    }
    if (hasFaceNormals && normalCorners.size() != corners.size()) {
      Fail(meshLine, "normals for only some of the faces");
    }
    // The faces go into the builder's compact store: every corner and normal index was checked
    // above, and each material becomes one look.
    std::vector<std::uint32_t> lookOfMaterial;
    std::uint32_t plainLook = 0;
    if (faceMaterials.empty()) {
      plainLook = mesh->faces.AddLook({});
    } else {
      for (const MaterialEntry& entry : materials) {
        lookOfMaterial.push_back(
            mesh->faces.AddLook({entry.faceColor, entry.material, entry.texture}));
      }
    }
    const std::size_t faceTotal = starts.size() - 1;
    std::vector<std::uint32_t> looks(faceTotal, plainLook);
    if (!faceMaterials.empty()) {
      // A list shorter than the faces gives its last material to the rest.
      for (std::size_t f = 0; f < faceTotal; ++f) {
        looks[f] = lookOfMaterial[faceMaterials[std::min(f, faceMaterials.size() - 1)]];
      }
    }
    std::vector<std::uint8_t> wrapFlags;
    if (!wraps.empty()) {
      wrapFlags.resize(faceTotal);
      for (std::size_t f = 0; f < faceTotal; ++f) {
        wrapFlags[f] = std::uint8_t((wraps[f].first ? 1 : 0) | (wraps[f].second ? 2 : 0));
      }
    }
    mesh->faces.AppendFaces(std::move(starts), std::move(corners),
                            hasFaceNormals ? std::move(normalCorners) : std::vector<int>(),
                            std::move(looks), wrapFlags);
    Remember(name, mesh);
    if (!firstMesh_) {
      firstMesh_ = mesh;
    }
    return mesh;
  }

  Lexer lexer_;
  XLoadReport& report_;
  int firstLine_;
  std::map<std::string, Ref<Object>> named_;
  std::map<std::string, MaterialEntry> namedEntries_;
  std::set<const Object*> referencedMeshes_;
  Ref<MeshBuilder> firstMesh_;
};

// Checks the 16-character header "xof vvvvtxt 0032" (or 0064) and returns the text after it.
std::optional<std::string_view> Body(std::string_view text) {
  if (text.size() < 16 || text.substr(0, 4) != "xof " || text.substr(8, 4) != "txt " ||
      (text.substr(12, 4) != "0032" && text.substr(12, 4) != "0064")) {
    return std::nullopt;
  }
  for (char c : text.substr(4, 4)) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  return text.substr(16);
}

struct Loaded {
  std::vector<Ref<Frame>> frames;
  std::vector<Ref<MeshBuilder>> meshes;
  Ref<MeshBuilder> first;
  std::set<const Object*> referenced;
};

Result Read(std::string_view text, Loaded& loaded, XLoadReport* report) {
  XLoadReport local;
  XLoadReport& r = report ? *report : local;
  const auto body = Body(text);
  if (!body) {
    r.error = "not a .x text file: the header \"xof 0303txt 0032\" is missing";
    return D3DRMERR_BADFILE;
  }
  try {
    Reader reader(*body, 1, r);
    reader.ReadAll(loaded.frames, loaded.meshes);
    loaded.first = reader.firstMesh();
    loaded.referenced = reader.referencedMeshes();
  } catch (const BadFile& bad) {
    r.error = bad.why;
    return D3DRMERR_BADFILE;
  }
  return D3DRM_OK;
}

} // namespace

Result LoadXText(std::string_view text, Frame& target, XLoadReport* report) {
  Loaded loaded;
  const Result result = Read(text, loaded, report);
  if (Failed(result)) {
    return result;
  }
  for (const auto& frame : loaded.frames) {
    target.AddChild(frame);
  }
  for (const auto& mesh : loaded.meshes) {
    if (!loaded.referenced.count(mesh.get())) {
      target.AddVisual(mesh);
    }
  }
  return D3DRM_OK;
}

Result LoadMeshText(std::string_view text, MeshBuilder& builder, XLoadReport* report) {
  Loaded loaded;
  const Result result = Read(text, loaded, report);
  if (Failed(result)) {
    return result;
  }
  if (!loaded.first) {
    return D3DRMERR_NOTFOUND;
  }
  builder.SetName(loaded.first->GetName());
  builder.Append(*loaded.first, Matrix::Identity());
  return D3DRM_OK;
}

} // namespace kinora::rm
