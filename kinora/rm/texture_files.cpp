// The texture search path, lenient file look-up and the loading of named textures.
#include "kinora/rm/texture_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "kinora/rm/image_file.h"

namespace kinora::rm {

namespace {

// The layer runs on the user-interface thread only, like every retained-mode object.
std::vector<std::string>& Folders() {
  static std::vector<std::string> folders;
  return folders;
}

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(kSearchPathSeparator, start), path.size());
    if (end > start) {
      parts.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The entry of `folder` named `part`, or the first (by name) that differs from it only in case.
std::optional<std::filesystem::path> Entry(const std::filesystem::path& folder,
                                           const std::string& part) {
  std::error_code error;
  const std::filesystem::path exact = folder / part;
  if (std::filesystem::exists(exact, error)) {
    return exact;
  }
  std::optional<std::string> found;
  const std::filesystem::path where = folder.empty() ? "." : folder;
  for (std::filesystem::directory_iterator it(where, error), end; !error && it != end;
       it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (SameIgnoringCase(candidate, part) && (!found || candidate < *found)) {
      found = candidate;
    }
  }
  if (!found) {
    return std::nullopt;
  }
  return folder / *found;
}

} // namespace

void SetSearchPath(const std::string& path) {
  Folders() = Split(path);
}

void AddSearchPath(const std::string& path) {
  for (std::string& folder : Split(path)) {
    Folders().push_back(std::move(folder));
  }
}

std::string GetSearchPath() {
  std::string text;
  for (const std::string& folder : Folders()) {
    if (!text.empty()) {
      text += kSearchPathSeparator;
    }
    text += folder;
  }
  return text;
}

std::vector<std::string> GetSearchFolders() {
  return Folders();
}

std::optional<std::filesystem::path> FindFileIn(const std::filesystem::path& folder,
                                                const std::string& name) {
  std::string portable = name;
  std::replace(portable.begin(), portable.end(), '\\', '/');
  if (portable.empty()) {
    return std::nullopt;
  }
  const std::filesystem::path relative(portable);
  std::filesystem::path at = relative.is_absolute() ? relative.root_path() : folder;
  for (const auto& part : relative.relative_path()) {
    const std::string text = part.string();
    if (text.empty() || text == ".") {
      continue;
    }
    if (text == "..") {
      at /= text;
      continue;
    }
    const auto entry = Entry(at, text);
    if (!entry) {
      return std::nullopt;
    }
    at = *entry;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(at, error)) {
    return std::nullopt;
  }
  return at;
}

std::optional<std::filesystem::path> FindTextureFile(const std::string& name) {
  if (auto here = FindFileIn({}, name)) {
    return here;
  }
  for (const std::string& folder : Folders()) {
    if (auto found = FindFileIn(folder, name)) {
      return found;
    }
  }
  return std::nullopt;
}

Result LoadTextureFile(const std::string& name, Ref<Texture>& texture, std::string* why) {
  texture.reset();
  const auto path = FindTextureFile(name);
  if (!path) {
    if (why) {
      *why = "no file \"" + name + "\" here or in the search path";
    }
    return D3DRMERR_FILENOTFOUND;
  }
  return LoadTextureFileAt(*path, name, texture, why);
}

Result LoadTextureFileAt(const std::filesystem::path& path, const std::string& name,
                         Ref<Texture>& texture, std::string* why) {
  texture.reset();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) {
      *why = path.string() + " could not be opened";
    }
    return D3DRMERR_FILENOTFOUND;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  if (in.bad()) {
    if (why) {
      *why = path.string() + " could not be read";
    }
    return D3DRMERR_BADFILE;
  }
  Image image;
  std::string reason;
  if (const Result result = DecodeImage(bytes, image, &reason); Failed(result)) {
    if (why) {
      *why = path.string() + ": " + reason;
    }
    return result;
  }
  texture = Create<Texture>(name, std::move(image));
  texture->SetName(name);
  return D3DRM_OK;
}

namespace {

class TextureLoads {
public:
  explicit TextureLoads(const TextureCallback& callback) : callback_(callback) {}

  void Builder(MeshBuilder& builder) {
    for (Texture* texture : builder.faces.Textures()) {
      const Ref<Texture> loaded = Loaded(texture);
      if (loaded.get() != texture) {
        builder.faces.ReplaceTexture(texture, loaded);
      }
    }
  }

  void Tree(Frame& frame) {
    frame.SetTexture(Loaded(frame.GetTexture()));
    // Textures shown as visuals are objects of their own; they are replaced where they hang.
    for (const auto& visual : std::vector<Ref<Object>>(frame.GetVisuals())) {
      if (auto* builder = dynamic_cast<MeshBuilder*>(visual.get())) {
        Builder(*builder);
      } else if (auto* texture = dynamic_cast<Texture*>(visual.get())) {
        const Ref<Texture> loaded = Loaded(texture);
        if (loaded.get() != texture) {
          frame.DeleteVisual(texture);
          frame.AddVisual(loaded);
        }
      }
    }
    for (const auto& child : std::vector<Ref<Frame>>(frame.GetChildren())) {
      Tree(*child);
    }
  }

  Result result() const { return first_; }

private:
  // What replaces `current`: the texture loaded for its name, or itself when it has an image
  // already or nothing could be loaded.
  Ref<Texture> Loaded(const Ref<Texture>& current) {
    if (!current || current->HasImage()) {
      return current;
    }
    auto it = loaded_.find(current.get());
    if (it == loaded_.end()) {
      Ref<Texture> texture;
      const Result r = callback_ ? callback_(current->GetFileName(), texture)
                                 : LoadTextureFile(current->GetFileName(), texture);
      if (Failed(r) || !texture) {
        if (first_ == D3DRM_OK) {
          first_ = Failed(r) ? r : D3DRMERR_NOTFOUND;
        }
        texture = current; // kept as it was: named, without an image
      }
      it = loaded_.emplace(current.get(), std::make_pair(current, texture)).first;
    }
    return it->second.second;
  }

  const TextureCallback& callback_;
  // Each texture without an image (kept alive here, so its address stays its own) and what was
  // loaded for it.
  std::map<const Texture*, std::pair<Ref<Texture>, Ref<Texture>>> loaded_;
  Result first_ = D3DRM_OK;
};

} // namespace

Result LoadTextures(MeshBuilder& builder, const TextureCallback& callback) {
  TextureLoads loads(callback);
  loads.Builder(builder);
  return loads.result();
}

Result LoadTextures(Frame& frame, const TextureCallback& callback) {
  TextureLoads loads(callback);
  loads.Tree(frame);
  return loads.result();
}

} // namespace kinora::rm
