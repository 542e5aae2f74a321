/*
 * Tests the packed asset store end to end. pack_asset_store builds the bytes and AssetStore::open
 * checks and views them. find looks up exact keys through a perfect hash, and resolve_path maps
 * request paths to entries, falling back to the app shell. answer_request decompresses an entry
 * and, for HTML, inserts the content security policy built from the store's script hashes. Some
 * tests damage the packed bytes: open refuses a broken layout, while a corrupt entry fails only
 * its own request.
 */
#include "assets/asset_store.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "assets/content_policy.hpp"
#include "assets/perfect_hash.hpp"
#include "assets/resolver.hpp"

namespace qm::shell::assets {
namespace {

// A view of the string's own bytes, so the string must outlive every store opened from it.
std::span<const std::byte> as_bytes(const std::string& s) {
  return std::as_bytes(std::span<const char>(s.data(), s.size()));
}

// A small built web app: the shell page, two scripts, a style sheet, a font,
// an image and a page of its own.
std::vector<AssetFile> fixture_files() {
  // The font uses the length-taking constructor because its content holds a zero byte that would
  // otherwise end the string early.
  return {
      {"/index.html",
       "<!doctype html><html><head><meta charset=\"UTF-8\" /><title>Q</title>"
       "<script type=\"module\" src=\"/assets/index-abc.js\"></script></head>"
       "<body><div id=\"root\"></div></body></html>"},
      {"/assets/index-abc.js", "import('./chunk-def.js');console.log('app');"},
      {"/assets/chunk-def.js", "export const x = 1;"},
      {"/assets/index-abc.css", "body{margin:0}"},
      {"/assets/font-1.woff2", std::string("wOF2\0\1\2", 7)},
      {"/favicon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"/about.html", "<html><head></head><body>about</body></html>"},
      {"/docs/index.html", "<html><head></head><body>docs</body></html>"},
  };
}

class AssetStoreTest : public ::testing::Test {
 protected:
  // Declared before store so it is built first; store views these bytes and would dangle if the
  // two were swapped.
  std::string packed = pack_asset_store(fixture_files(), 5);
  // open's result is dereferenced unchecked, so a packing failure here breaks every test of this
  // fixture.
  AssetStore store = *AssetStore::open(as_bytes(packed));
};

TEST_F(AssetStoreTest, EveryPackedFileIsFoundAndDecompressesToItsContent) {
  const auto files = fixture_files();
  ASSERT_EQ(store.size(), files.size());
  for (const auto& file : files) {
    const auto entry = store.find(file.key);
    ASSERT_TRUE(entry) << file.key;
    EXPECT_EQ(entry->key, file.key);
    EXPECT_EQ(decompress(*entry), file.content) << file.key;
    // Allows at most 16 bytes of growth, so even tiny entries such as the 7-byte font stay close
    // to their own size.
    EXPECT_LT(entry->compressed.size(), file.content.size() + 16) << file.key;
  }
  // find matches keys exactly: an empty key, a directory, a key without extension or leading
  // slash, other letter case and a trailing slash are all absent.
  for (const auto* absent : {"", "/", "/index", "/assets/index-abc.JS", "/favicon.svg/",
                             "index.html", "/assets/missing.js"}) {
    EXPECT_FALSE(store.find(absent)) << absent;
  }
}

TEST(PerfectHash, PlacesManyKeysInDistinctSlotsAndRefusesDuplicates) {
  std::vector<std::string> names;
  // A large key set, so clashes would show if the seeds failed to separate the keys.
  for (int i = 0; i < 2000; ++i) names.push_back("/assets/module-" + std::to_string(i) + ".js");
  const std::vector<std::string_view> keys(names.begin(), names.end());
  const auto table = build_perfect_hash(keys);
  ASSERT_TRUE(table);
  std::vector<bool> used(keys.size(), false);
  // Each key's slot, recomputed from the stored bucket seeds, must equal the slot recorded at
  // build time and be taken only once; with 2000 keys and 2000 flags the slots cover 0 to 1999
  // once each.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto slot = perfect_hash_slot(keys[i], table->bucket_seeds.data(),
                                        static_cast<std::uint32_t>(table->bucket_seeds.size()),
                                        static_cast<std::uint32_t>(keys.size()));
    EXPECT_EQ(slot, table->slot_of_key[i]);
    ASSERT_FALSE(used[slot]) << keys[i];
    used[slot] = true;
  }
  // A key set with a duplicate cannot be placed, and building returns nothing.
  EXPECT_FALSE(build_perfect_hash({"/a", "/b", "/a"}));
}

TEST(AssetStoreLayout, AnEmptyStoreFindsNothingAndDamagedBytesAreRefused) {
  const auto empty = pack_asset_store({});
  const auto store = AssetStore::open(as_bytes(empty));
  // An empty pack is still a valid store, just with no entries and no shell.
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->find("/index.html"));
  EXPECT_FALSE(resolve_path(*store, "/"));

  const auto packed = pack_asset_store(fixture_files(), 1);
  // One missing trailing byte is enough for open to refuse the pack.
  EXPECT_FALSE(AssetStore::open(as_bytes(packed.substr(0, packed.size() - 1))));
  EXPECT_FALSE(AssetStore::open(as_bytes("QMAS")));
  auto bad_offset = packed;
  // Byte 47 (28 + 8 + 8 + 3); 0x7f there makes that offset at least 0x7f000000, far past the end
  // of this small pack, so open rejects it.
  bad_offset[7 * 4 + 4 * 2 + 2 * 4 + 3] = '\x7f';  // first entry's data offset, high byte
  EXPECT_FALSE(AssetStore::open(as_bytes(bad_offset)));
}

TEST_F(AssetStoreTest, RequestPathsResolveToTheirEntryOrTheAppShell) {
  const struct {
    std::string_view path;
    std::string_view key;
  } cases[] = {
      {"", "/index.html"},             // the bare origin
      {"/", "/index.html"},            //
      {"/index.html", "/index.html"},  //
      {"/assets/index-abc.js", "/assets/index-abc.js"},
      {"/about", "/about.html"},        // path + .html
      {"/docs", "/docs/index.html"},    // path + /index.html
      {"/docs/", "/docs/index.html"},   //
      {"/float/notes", "/index.html"},  // client route
      {"/assets/x.js", "/index.html"},  // missing script: still the app shell
      {"/settings/privacy", "/index.html"},
  };
  // Each path is answered by its exact key, by the path with .html or /index.html added, or else
  // by the shell /index.html; a missing script gets the shell too, not a failure.
  for (const auto& c : cases) {
    const auto entry = resolve_path(store, c.path);
    ASSERT_TRUE(entry) << c.path;
    EXPECT_EQ(entry->key, c.key) << c.path;
  }
  // Without /index.html there is no shell to fall back on, so unknown paths resolve to nothing and
  // answer_request reports not_found.
  const auto without_shell =
      pack_asset_store({{"/favicon.svg", "<svg/>"}, {"/assets/a.js", "1"}}, 1);
  const auto bare = *AssetStore::open(as_bytes(without_shell));
  EXPECT_FALSE(resolve_path(bare, "/"));
  EXPECT_FALSE(resolve_path(bare, "/float/notes"));
  EXPECT_EQ(answer_request(bare, "/nothing", "").status, AssetResponse::Status::not_found);
}

TEST(ContentTypes, FollowTheFileExtension) {
  const struct {
    std::string_view key;
    std::string_view type;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/assets/a-1.js", "text/javascript"},
      {"/assets/a-1.css", "text/css"},
      {"/favicon.svg", "image/svg+xml"},
      {"/w/x.webp", "image/webp"},
      {"/icons/i.PNG", "image/png"},
      {"/assets/f.woff2", "font/woff2"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/robots.txt", "text/plain"},
      {"/data.bin", "application/octet-stream"},
      {"/LICENSE", "application/octet-stream"},
      {"/v1.2/readme", "application/octet-stream"},
  };
  // The extension is matched without regard to case, as .PNG shows; a name without one, or with a
  // dot only in a folder name as in /v1.2/readme, gets application/octet-stream.
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.key), c.type) << c.key;
}

TEST_F(AssetStoreTest, PolicyHoldsOneHashPerScriptAndTheServiceHost) {
  // Only the two .js files count as scripts; the style sheet, font, image and pages add no hash.
  ASSERT_EQ(store.script_hashes().size(), 2U);
  EXPECT_EQ(script_hash_source("export const x = 1;"),
            "'sha256-K/KIScrehxE+xBcO8r+f+xF5/JonavpnXJ3iQkNJVgs='");
  const auto policy = build_content_policy(
      store.script_hashes(),
      {origin_of("https://api.example.org/api/v1/"), origin_of("https://app.example.org")});
  // Cuts script-src up to its closing semicolon so the checks below see only that directive.
  const std::string script_src = [&] {
    const auto start = policy.find("script-src ");
    return policy.substr(start, policy.find(';', start) - start);
  }();
  for (const auto& file : fixture_files()) {
    if (!is_script_key(file.key)) continue;
    const auto hash = script_hash_source(file.content);
    const auto first = script_src.find(hash);
    ASSERT_NE(first, std::string::npos) << file.key;
    // Searching again after the first hit checks that each script's hash appears only once.
    EXPECT_EQ(script_src.find(hash, first + 1), std::string::npos) << file.key;
  }
  // 43 Base64 characters plus one '=' encode the 32 bytes of a SHA-256 digest; exactly two matches
  // means no other hash is in the directive.
  const std::regex hash_source("'sha256-[A-Za-z0-9+/]{43}='");
  EXPECT_EQ(std::distance(std::sregex_iterator(script_src.begin(), script_src.end(), hash_source),
                          std::sregex_iterator()),
            2);
  // The first origin given is the only one in connect-src, images may come from both, and media
  // only from the second.
  EXPECT_NE(policy.find("connect-src 'self' https://api.example.org;"), std::string::npos);
  EXPECT_NE(
      policy.find("img-src 'self' data: blob: https://api.example.org https://app.example.org;"),
      std::string::npos);
  EXPECT_NE(policy.find("media-src 'self' blob: https://app.example.org;"), std::string::npos);
  for (const auto* directive : {"default-src 'self'", "base-uri 'self'", "font-src 'self' data:",
                                "form-action 'self'", "frame-src 'none'", "object-src 'none'",
                                "style-src 'self' 'unsafe-inline'", "worker-src 'self' blob:"}) {
    EXPECT_NE(policy.find(directive), std::string::npos) << directive;
  }
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

TEST(ContentPolicy, ScriptsWithTheSameBytesShareOneHash) {
  // .mjs counts as a script and the .css file does not, though its bytes match; the two .js files
  // with equal bytes yield one hash.
  const auto packed = pack_asset_store({{"/index.html", "<html><head></head></html>"},
                                        {"/assets/about-1.js", "export default {};"},
                                        {"/assets/auth-1.js", "export default {};"},
                                        {"/assets/main.mjs", "import './about-1.js';"},
                                        {"/assets/style.css", "export default {};"}},
                                       1);
  const auto store = *AssetStore::open(as_bytes(packed));
  const std::vector<std::string> expected{script_hash_source("export default {};"),
                                          script_hash_source("import './about-1.js';")};
  // Compared as vectors, so the order of the hashes is checked as well as their number.
  EXPECT_EQ(std::vector<std::string>(store.script_hashes().begin(), store.script_hashes().end()),
            expected);
}

TEST(ContentPolicy, OriginsAreCutFromAddressesAndOddTextIsDropped) {
  // The host is lowercased and the port kept; path and query are cut away.
  EXPECT_EQ(origin_of("https://API.example.org:8443/api/v1?x=1"), "https://api.example.org:8443");
  EXPECT_EQ(origin_of("http://127.0.0.1:8787"), "http://127.0.0.1:8787");
  // Text without a scheme, or with a space and semicolon that would start another directive,
  // yields an empty origin.
  EXPECT_EQ(origin_of("example.org"), "");
  EXPECT_EQ(origin_of("https://evil.org; script-src *"), "");
}

TEST_F(AssetStoreTest, HtmlAnswersCarryThePolicyBeforeAnyScript) {
  // An empty origin in the list is accepted when the policy is built.
  const auto policy = build_content_policy(store.script_hashes(), {"https://api.example.org", ""});
  // Each path resolves to the shell, so every answer is HTML and must carry the policy.
  for (const auto* path : {"", "/", "/float/notes", "/assets/x.js"}) {
    const auto response = answer_request(store, path, policy);
    ASSERT_EQ(response.status, AssetResponse::Status::ok) << path;
    EXPECT_EQ(response.content_type, "text/html;charset=utf-8");
    const auto meta = response.body.find("<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                                         policy + "\">");
    ASSERT_NE(meta, std::string::npos) << path;
    // The policy meta sits after the charset declaration and before the first script, so it covers
    // every script the page loads.
    EXPECT_GT(meta, response.body.find("<meta charset"));
    EXPECT_LT(meta, response.body.find("<script"));
  }
  // Answers that are not HTML are sent unchanged, with no policy inserted.
  const auto script = answer_request(store, "/assets/chunk-def.js", policy);
  EXPECT_EQ(script.content_type, "text/javascript");
  EXPECT_EQ(script.body, "export const x = 1;");

  // Without a charset declaration the policy goes right after <head>.
  EXPECT_EQ(with_policy_meta("<HTML><Head lang=x><script></script>", "a \"b\""),
            "<HTML><Head lang=x><meta http-equiv=\"Content-Security-Policy\" "
            "content=\"a &quot;b&quot;\"><script></script>");
  // "<header>" is not taken for a head tag, so with no head found the meta goes at the very start.
  EXPECT_EQ(with_policy_meta("<header>", "p"),
            "<meta http-equiv=\"Content-Security-Policy\" content=\"p\"><header>");
}

TEST(AssetStoreLayout, ACorruptEntryFailsOnlyItsOwnRequest) {
  auto packed = pack_asset_store(
      {{"/index.html", "<html><head></head></html>"}, {"/assets/a.js", std::string(4000, 'a')}}, 5);
  auto store = *AssetStore::open(as_bytes(packed));
  const auto script = *store.find("/assets/a.js");
  // Flip bytes inside the script's Brotli data.
  const auto offset = static_cast<std::size_t>(script.compressed.data() -
                                               reinterpret_cast<const std::byte*>(packed.data()));
  for (std::size_t i = 0; i < script.compressed.size(); ++i) packed[offset + i] ^= '\x5a';
  // Decompressing the damaged entry fails, so only that request reports broken; the shell still
  // answers ok.
  EXPECT_EQ(answer_request(store, "/assets/a.js", "").status, AssetResponse::Status::broken);
  EXPECT_EQ(answer_request(store, "/", "").status, AssetResponse::Status::ok);
}

}  // namespace
}  // namespace qm::shell::assets
