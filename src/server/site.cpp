// Loading and describing the site's files.
#include "server/site.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace tervik::server {

namespace fs = std::filesystem;

namespace {

// Reads a folder tree into memory once, so that requests are answered without touching the disk.
// Site::load gives each file its media type, an ETag, a cache rule and, where it pays, a gzip
// copy, and files it under its URL path; Site::find then only looks that path up. Types go by the
// exact extension, and an unlisted one is served as plain bytes.
std::string type_of(const std::string& extension) {
    static const std::map<std::string, std::string> k_types{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".svg", "image/svg+xml"},
        {".txt", "text/plain; charset=utf-8"},
        {".data", "application/octet-stream"},
    };
    const auto it = k_types.find(extension);
    return it == k_types.end() ? "application/octet-stream" : it->second;
}

// httplib compresses text, JSON and SVG itself for each answer (brotli or gzip, as the browser
// takes them); what it leaves, the program above all, is compressed here once. Pictures are
// compressed already.
bool worth_compressing(const std::string& type) {
    // rfind from position 0 can match only at the start, which makes it a prefix test that also
    // takes types with a charset after them.
    const bool httplib_compresses =
        type.rfind("text/", 0) == 0 || type == "image/svg+xml" || type == "application/json";
    return !httplib_compresses && type != "image/png" && type != "image/x-icon";
}

// Compresses the whole input in one call and throws if zlib cannot start or finish.
std::string gzip(const std::string& in) {
    z_stream z{};
    // 15 is the largest window, 32 KB; adding 16 asks for a gzip wrapper instead of zlib's own, to
    // match the Content-Encoding sent.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib cannot start");
    }
    // The bound is the worst case for this stream's settings, so a single deflate with Z_FINISH
    // has room to complete.
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Checked after deflateEnd, so zlib's memory is released on failure too.
    if (rc != Z_STREAM_END) throw std::runtime_error("zlib cannot compress");
    return out;
}

// Keeps the first 8 bytes of the SHA-256 as 16 hex digits; a byte 0xAF becomes "af". The quotes
// belong to the value, as the handler compares it whole with If-None-Match.
std::string etag_of(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char k_hex[] = "0123456789abcdef";
    std::string tag = "\"";
    for (unsigned int i = 0; i < 8; ++i) {
        tag += k_hex[digest[i] >> 4];
        tag += k_hex[digest[i] & 15];
    }
    return tag + "\"";
}

}  // namespace

Site Site::load(const std::string& folder) {
    Site site;
    std::error_code ec;
    // A name that carries its content's hash (tervik.3f2a9c1b.wasm) never changes under that
    // name: cached for a year. Anything else is checked again on each visit, cheaply.
    static const std::regex k_hashed(R"(.*[.-][0-9a-f]{8,}\.[a-z0-9]+)");
    // With ec, a missing folder or a failed step ends the loop rather than throwing here; the
    // check after the loop then throws, so a half-read site is never returned.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        // Tests in, not s: an empty file sets the failure flag on s alone and is accepted, while a
        // file that could not be opened is caught.
        if (!in) throw std::runtime_error(it->path().string() + ": cannot be read");
        SiteFile f;
        f.bytes = s.str();
        f.type = type_of(it->path().extension().string());
        if (worth_compressing(f.type)) {
            std::string packed = gzip(f.bytes);
            // An empty gzipped tells the handler to send the plain bytes, so a copy that came out
            // no smaller is dropped.
            if (packed.size() < f.bytes.size()) f.gzipped = std::move(packed);
        }
        f.etag = etag_of(f.bytes);
        const std::string name = it->path().filename().string();
        f.cache_control =
            std::regex_match(name, k_hashed) ? "public, max-age=31536000, immutable" : "no-cache";
        // The key has the form of a request path, with forward slashes: app/main.js inside the
        // folder becomes "/app/main.js".
        site.files_["/" + fs::relative(it->path(), folder).generic_string()] = std::move(f);
    }
    if (ec) throw std::runtime_error(folder + ": " + ec.message());
    return site;
}

// Only "/" stands for an index page; any other path must equal a key exactly. The pointer leads
// into this Site's map and lasts no longer than it; null means no such file.
const SiteFile* Site::find(const std::string& path) const {
    const auto it = files_.find(path == "/" ? "/index.html" : path);
    return it == files_.end() ? nullptr : &it->second;
}

}  // namespace tervik::server
