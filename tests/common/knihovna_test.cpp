// Libraries loaded at their first use: nothing of them is in the process before, the first call
// loads the library and reaches its original, and a library that is missing leaves the
// functions answering as a library that cannot start.
#include "core/platform/gmime.h"
#include "core/platform/knihovna.h"

#include <curl/curl.h>

#include <QFile>
#include <gtest/gtest.h>

namespace {

bool namapovana(const char* knihovna) {
    QFile f(QStringLiteral("/proc/self/maps"));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(knihovna);
}

TEST(KnihovnaPriPouziti, CurlIsLoadedByItsFirstCallAndAnswersAsItself) {
    ASSERT_FALSE(namapovana("libcurl")) << "libcurl is loaded at the start of the process";
    CURL* c = curl_easy_init();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(namapovana("libcurl"));
    // Options of every kind pass with their own type: a long, a string, an off_t, a callback.
    EXPECT_EQ(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(c, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(5) << 40), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 2000L), CURLE_OK);
    // A long out of the option's range is refused by libcurl itself.
    EXPECT_EQ(curl_easy_setopt(c, CURLOPT_SSLVERSION, 999L), CURLE_BAD_FUNCTION_ARGUMENT);
    // Nothing listens on port 1: the transfer fails and its information is read through pointers.
    EXPECT_EQ(curl_easy_perform(c), CURLE_COULDNT_CONNECT);
    char* url = nullptr;
    ASSERT_EQ(curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
    EXPECT_STREQ(url, "http://127.0.0.1:1/");
    long kod = -1;
    ASSERT_EQ(curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &kod), CURLE_OK);
    EXPECT_EQ(kod, 0);
    EXPECT_STREQ(curl_easy_strerror(CURLE_COULDNT_CONNECT), "Couldn't connect to server");
    curl_easy_cleanup(c);
}

TEST(KnihovnaPriPouziti, GmimeIsLoadedByItsFirstUse) {
    ASSERT_FALSE(namapovana("libgmime")) << "GMime is loaded at the start of the process";
    ASSERT_TRUE(vorna::gmime_k_dispozici());
    EXPECT_TRUE(namapovana("libgmime"));
}

TEST(KnihovnaPriPouziti, MissingLibraryGivesNoFunctions) {
    vorna::NactenaKnihovna k({QStringLiteral("vorna-zadna-takova-knihovna")}, 1);
    EXPECT_FALSE(k.nactena());
    EXPECT_EQ(k.funkce("curl_easy_init"), nullptr);
}

} // namespace
