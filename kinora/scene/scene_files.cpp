// The scene and frame writers and the scene loader.
#include "kinora/scene/scene_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "base/atomic_file.h"
#include "base/export_error.h"
#include "kinora/rm/mesh_builder.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/rm/texture_files.h"
#include "kinora/scene/scene_text.h"
#include "kinora/scene/wraps.h"

namespace kinora::scene {

namespace {

const rm::MeshBuilder* AsBuilder(const rm::Object* visual) {
  return dynamic_cast<const rm::MeshBuilder*>(visual);
}

class SceneWriter {
public:
  SceneWriter(std::ostream& out, unsigned options,
              const std::vector<const rm::Frame*>& outside = {})
      : out_(out), options_(options), outside_(outside) {}

  void Write(const rm::Frame& frame, bool ownRecords) {
    out_ << "xof 0302txt 0064\n";
    if (options_ & rm::kXSaveTemplates) {
      WriteStandardTemplates(out_);
      if (ownRecords) {
        WriteOwnTemplates(out_);
      }
    }
    out_ << "Header {1; 0; 1;}\n";
    MeshDefinitions(frame);
    Hierarchy(frame);
    if (ownRecords) {
      out_ << "#Additional data for Daltrex:\n";
      LightRecords(frame);
      for (const rm::Frame* other : outside_) {
        if (other && !other->GetName().empty() && !other->IsAncestorOf(&frame) &&
            !frame.IsAncestorOf(other) && other != &frame) {
          for (const auto& light : other->GetLights()) {
            WriteLightRecord(out_, *light, other->GetName());
          }
        }
      }
      WrapRecords(frame);
    }
  }

private:
  // Every named builder, depth first, in full where it is first met.
  void MeshDefinitions(const rm::Frame& frame) {
    for (const auto& visual : frame.GetVisuals()) {
      const rm::MeshBuilder* builder = AsBuilder(visual.get());
      if (builder && !builder->GetName().empty()) {
        WriteBuilder(*builder, false);
      }
    }
    for (const auto& child : frame.GetChildren()) {
      MeshDefinitions(*child);
    }
  }

  void Hierarchy(const rm::Frame& frame) {
    out_ << "Frame " << WrittenName(frame.GetName()) << " {\n";
    out_ << "FrameTransformMatrix {\n";
    const rm::Matrix& m = frame.GetTransform();
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        out_ << FormatSceneNumber(m.m[row][column]) << (row == 3 && column == 3 ? ";;" : ",");
      }
      out_ << '\n';
    }
    out_ << "}\n";
    for (const auto& visual : frame.GetVisuals()) {
      if (const rm::MeshBuilder* builder = AsBuilder(visual.get())) {
        WriteBuilder(*builder, true);
      }
    }
    for (const auto& child : frame.GetChildren()) {
      Hierarchy(*child);
    }
    out_ << "}\n";
  }

  // The name a builder is written under: its written form, or, when another builder of this
  // file already has that name, the form with "_2", "_3", ... after it, so that the second
  // builder keeps its own geometry instead of becoming a reference to the first. Empty for an
  // unnamed builder.
  const std::string& NameOf(const rm::MeshBuilder& builder) {
    const auto [it, added] = names_.emplace(&builder, WrittenName(builder.GetName()));
    if (added && !it->second.empty()) {
      std::string name = it->second;
      for (int n = 2; taken_.count(name); ++n) {
        name = it->second + "_" + std::to_string(n);
      }
      it->second = name;
      taken_.insert(name);
    }
    return it->second;
  }

  // A builder in full when it is unnamed or not written yet; else, in reference mode, a
  // reference to it.
  void WriteBuilder(const rm::MeshBuilder& builder, bool reference) {
    if (builder.faces.empty()) {
      return;
    }
    const std::string& name = NameOf(builder);
    if (!name.empty() && written_.count(&builder)) {
      if (reference) {
        out_ << '{' << name << "}\n";
      }
      return;
    }
    const unsigned parts = options_ & rm::kXSaveMeshParts;
    if (name == builder.GetName()) {
      rm::WriteMesh(out_, builder, parts);
    } else {
      // The mesh writer leaves out a name that the format cannot carry; this file writes the
      // name it gave the builder, as the references and the own records name it.
      std::ostringstream text;
      rm::WriteMesh(text, builder, parts);
      const std::string mesh = text.str();
      out_ << "Mesh " << name << " {\n" << std::string_view(mesh).substr(mesh.find('\n') + 1);
    }
    if (!name.empty()) {
      written_.insert(&builder);
    }
  }

  void LightRecords(const rm::Frame& frame) {
    if (!frame.GetName().empty()) {
      for (const auto& light : frame.GetLights()) {
        WriteLightRecord(out_, *light, frame.GetName());
      }
    }
    for (const auto& child : frame.GetChildren()) {
      LightRecords(*child);
    }
  }

  void WrapRecords(const rm::Frame& frame) {
    for (const auto& visual : frame.GetVisuals()) {
      const rm::MeshBuilder* builder = AsBuilder(visual.get());
      if (!builder || builder->GetName().empty()) {
        continue;
      }
      if (const TAppData* data = AppDataOf(builder); data && data->wrap) {
        WriteWrapRecord(out_, *data->wrap, NameOf(*builder));
      }
    }
    for (const auto& child : frame.GetChildren()) {
      WrapRecords(*child);
    }
  }

  std::ostream& out_;
  unsigned options_;
  const std::vector<const rm::Frame*>& outside_;
  std::map<const rm::MeshBuilder*, std::string> names_;
  std::set<std::string> taken_;
  std::set<const rm::MeshBuilder*> written_;
};

rm::Result Save(const rm::Frame* frame, const std::string& file, unsigned options, bool ownRecords,
                const std::vector<const rm::Frame*>& outside = {}) {
  if (!frame || file.empty()) {
    return rm::D3DRMERR_BADVALUE;
  }
  try {
    base::WriteFileAtomically(file, [&](std::ostream& out) {
      SceneWriter(out, options, outside).Write(*frame, ownRecords);
    });
  } catch (const base::ExportError&) {
    return rm::D3DRMERR_BADFILE;
  }
  return rm::D3DRM_OK;
}

// Hands every texture of the loaded builders to the callback once and puts what it gives in
// its place.
void LoadTextures(const rm::Frame& top, const TextureCallback& textures) {
  std::map<const rm::Texture*, rm::Ref<rm::Texture>> loaded;
  std::set<const rm::MeshBuilder*> done; // a builder shared by frames is met more than once
  std::vector<const rm::Frame*> stack{&top};
  while (!stack.empty()) {
    const rm::Frame* frame = stack.back();
    stack.pop_back();
    for (const auto& visual : frame->GetVisuals()) {
      auto* builder = dynamic_cast<rm::MeshBuilder*>(visual.get());
      if (!builder || !done.insert(builder).second) {
        continue;
      }
      for (rm::Texture* texture : builder->faces.Textures()) {
        auto [it, added] = loaded.emplace(texture, nullptr);
        if (added) {
          it->second = textures(texture->GetFileName());
        }
        if (it->second) {
          builder->faces.ReplaceTexture(texture, it->second);
        }
      }
    }
    for (const auto& child : frame->GetChildren()) {
      stack.push_back(child.get());
    }
  }
}

// The bytes of a file read whole into memory of its own: one read into pages that are mapped
// in one go, rather than a string that is zeroed first and then faulted in page by page.
class FileText {
public:
  FileText() = default;
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  ~FileText() {
    if (memory_ != MAP_FAILED) {
      ::munmap(memory_, capacity_);
    }
  }

  // D3DRMERR_FILENOTFOUND for a file that cannot be opened (or a folder), D3DRMERR_BADFILE for
  // one that cannot be read.
  rm::Result Read(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      return rm::D3DRMERR_FILENOTFOUND;
    }
    const rm::Result result = ReadFrom(fd);
    ::close(fd);
    return result;
  }

  std::string_view text() const {
    return memory_ == MAP_FAILED ? std::string_view() : std::string_view(Bytes(), size_);
  }

private:
  char* Bytes() const { return static_cast<char*>(memory_); }

  rm::Result ReadFrom(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0) {
      return rm::D3DRMERR_BADFILE;
    }
    if (S_ISDIR(status.st_mode)) {
      return rm::D3DRMERR_FILENOTFOUND;
    }
    // A file that grows while it is read, or whose size is not known (a pipe), is read on into
    // ever larger memory.
    std::size_t want = S_ISREG(status.st_mode) ? std::size_t(status.st_size) + 1 : 1 << 16;
    for (;;) {
      if (!Grow(want)) {
        return rm::D3DRMERR_BADALLOC;
      }
      const ssize_t got = ::read(fd, Bytes() + size_, capacity_ - size_);
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        return rm::D3DRMERR_BADFILE;
      }
      if (got == 0) {
        return rm::D3DRM_OK;
      }
      size_ += std::size_t(got);
      if (size_ == capacity_) {
        want = capacity_ * 2;
      }
    }
  }

  bool Grow(std::size_t capacity) {
    if (capacity <= capacity_) {
      return true;
    }
    void* memory = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED) {
      return false;
    }
    if (memory_ != MAP_FAILED) {
      std::memcpy(memory, memory_, size_);
      ::munmap(memory_, capacity_);
    }
    memory_ = memory;
    capacity_ = capacity;
    return true;
  }

  void* memory_ = MAP_FAILED;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

} // namespace

std::string SceneText(const rm::Frame& frame, unsigned options,
                      const std::vector<const rm::Frame*>& outside) {
  std::ostringstream out;
  SceneWriter(out, options, outside).Write(frame, true);
  return out.str();
}

std::string FrameText(const rm::Frame& frame, unsigned options) {
  std::ostringstream out;
  SceneWriter(out, options).Write(frame, false);
  return out.str();
}

rm::Result SaveSceneFile(const rm::Frame* frame, const std::string& file, unsigned options,
                         const std::vector<const rm::Frame*>& outside) {
  return Save(frame, file, options, true, outside);
}

rm::Result SaveFrameFile(const rm::Frame* frame, const std::string& file, int format,
                         unsigned options) {
  if (format != D3DRMXOF_TEXT) {
    return rm::D3DRMERR_NOTDONEYET;
  }
  return Save(frame, file, options, false);
}

namespace {

// The textures of the loaded content without a callback: each name as given, then through the
// search path, then beside the scene file. A texture that cannot be loaded keeps its name
// without an image (its faces are drawn in their colour); why is told in the report, and the
// first failure is the result of the step.
rm::Result LoadNamedTextures(rm::Frame& loaded, const std::filesystem::path& folder,
                             std::vector<std::string>& failures) {
  return rm::LoadTextures(loaded, [&](const std::string& name, rm::Ref<rm::Texture>& texture) {
    std::string why;
    rm::Result result = rm::LoadTextureFile(name, texture, &why);
    if (result == rm::D3DRMERR_FILENOTFOUND && !folder.empty()) {
      if (const auto beside = rm::FindFileIn(folder, name)) {
        result = rm::LoadTextureFileAt(*beside, name, texture, &why);
      } else {
        why = "no file \"" + name + "\" here, beside the scene or in the search path";
      }
    }
    if (rm::Failed(result)) {
      failures.push_back(why);
    }
    return result;
  });
}

rm::Result LoadScene(rm::Frame* frame, std::string_view text, const std::filesystem::path& folder,
                     const TextureCallback& textures, SceneLoadReport* report) {
  SceneLoadReport local;
  SceneLoadReport& r = report ? *report : local;
  r = SceneLoadReport{};
  if (!frame) {
    return r.load = rm::D3DRMERR_BADVALUE;
  }
  std::optional<rm::Result>* running = nullptr;
  try {
    // The content goes into a frame of its own first, so that a refused file adds nothing and
    // the textures looked up are only those this file brought.
    rm::Ref<rm::Frame> staging = rm::Create<rm::Frame>();
    r.load = rm::LoadXText(text, *staging, &r.reader);
    if (rm::Failed(r.load)) {
      return r.load;
    }
    if (textures) {
      LoadTextures(*staging, textures);
      r.textures = rm::D3DRM_OK;
    } else {
      running = &r.textures;
      r.textures = LoadNamedTextures(*staging, folder, r.textureFailures);
    }
    const std::vector<rm::Ref<rm::Frame>> children = staging->GetChildren();
    for (const auto& child : children) {
      frame->AddChild(child);
    }
    for (const auto& visual : staging->GetVisuals()) {
      frame->AddVisual(visual);
    }
    staging.reset();

    rm::RetainedMode retainedMode;
    running = &r.lightPass;
    r.lightPass = LightPass(text, retainedMode, frame, &r.skippedRecords);
    if (rm::Failed(*r.lightPass)) {
      return *r.lightPass;
    }
    running = &r.wrapPass;
    r.wrapPass = WrapPass(text, retainedMode, frame, &r.skippedRecords);
    // A texture that could not be loaded is the result when all else went well: the scene is
    // there, and the caller tells what is missing.
    return rm::Failed(*r.wrapPass) ? *r.wrapPass : *r.textures;
  } catch (const std::exception&) {
    if (running) {
      *running = rm::D3DRMERR_BADFILE;
    } else {
      r.load = rm::D3DRMERR_BADFILE;
    }
    return rm::D3DRMERR_BADFILE;
  }
}

} // namespace

rm::Result LoadSceneText(rm::Frame* frame, std::string_view text, const TextureCallback& textures,
                         SceneLoadReport* report) {
  return LoadScene(frame, text, {}, textures, report);
}

rm::Result LoadSceneFile(rm::Frame* frame, const std::string& file, const TextureCallback& textures,
                         SceneLoadReport* report) {
  FileText text;
  const rm::Result readResult = !frame || file.empty() ? rm::D3DRMERR_BADVALUE : text.Read(file);
  if (rm::Failed(readResult)) {
    if (report) {
      *report = SceneLoadReport{};
      report->load = readResult;
    }
    return readResult;
  }
  // A folder part of the name: the scene's own folder, where its textures are looked for last.
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return LoadScene(frame, text.text(), folder, textures, report);
}

} // namespace kinora::scene
