// GMime loaded at the first call of one of its functions (the mail's messages). GLib and GObject,
// which the window's event loop loads anyway, stay linked.
#include <gmime/gmime.h>

#include "core/platform/gmime.h"
#include "core/platform/knihovna.h"

namespace {

vorna::NactenaKnihovna& gmime() {
#ifdef Q_OS_WIN
    static vorna::NactenaKnihovna k({QStringLiteral("libgmime-3.0-0"), QStringLiteral("gmime-3.0")}, -1);
#else
    static vorna::NactenaKnihovna k({QStringLiteral("gmime-3.0")}, 0);
#endif
    return k;
}

} // namespace

namespace vorna {

bool gmime_k_dispozici() {
    return gmime().nactena();
}

} // namespace vorna

// A function of GMime by its declaration in GMime's headers: the original, resolved once. Only
// called after gmime_k_dispozici() said yes (mime.cpp starts GMime only then).
#define VORNA_GMIME(vraci, jmeno, parametry, argumenty)                                                      \
    vraci jmeno parametry {                                                                                  \
        static const auto puvodni = reinterpret_cast<vraci(*) parametry>(gmime().funkce(#jmeno));            \
        return puvodni argumenty;                                                                            \
    }

extern "C" {
VORNA_GMIME(void, g_mime_init, (void), ())
VORNA_GMIME(const char*, g_mime_content_type_get_parameter, (GMimeContentType * t, const char* n), (t, n))
VORNA_GMIME(gboolean, g_mime_content_type_is_type, (GMimeContentType * t, const char* a, const char* b),
            (t, a, b))
VORNA_GMIME(ssize_t, g_mime_data_wrapper_write_to_stream, (GMimeDataWrapper * w, GMimeStream* s), (w, s))
VORNA_GMIME(const char*, g_mime_header_get_raw_value, (GMimeHeader * h), (h))
VORNA_GMIME(GMimeHeader*, g_mime_header_list_get_header, (GMimeHeaderList * l, const char* n), (l, n))
VORNA_GMIME(GDateTime*, g_mime_message_get_date, (GMimeMessage * m), (m))
VORNA_GMIME(InternetAddressList*, g_mime_message_get_from, (GMimeMessage * m), (m))
VORNA_GMIME(const char*, g_mime_message_get_message_id, (GMimeMessage * m), (m))
VORNA_GMIME(GMimeObject*, g_mime_message_get_mime_part, (GMimeMessage * m), (m))
VORNA_GMIME(const char*, g_mime_message_get_subject, (GMimeMessage * m), (m))
VORNA_GMIME(GMimeMessage*, g_mime_message_part_get_message, (GMimeMessagePart * p), (p))
VORNA_GMIME(GType, g_mime_message_part_get_type, (void), ())
VORNA_GMIME(int, g_mime_multipart_get_count, (GMimeMultipart * m), (m))
VORNA_GMIME(GMimeObject*, g_mime_multipart_get_part, (GMimeMultipart * m, int i), (m, i))
VORNA_GMIME(const char*, g_mime_multipart_get_prologue, (GMimeMultipart * m), (m))
VORNA_GMIME(GType, g_mime_multipart_get_type, (void), ())
VORNA_GMIME(GMimeContentType*, g_mime_object_get_content_type, (GMimeObject * o), (o))
VORNA_GMIME(GMimeHeaderList*, g_mime_object_get_header_list, (GMimeObject * o), (o))
VORNA_GMIME(GType, g_mime_object_get_type, (void), ())
VORNA_GMIME(GMimeMessage*, g_mime_parser_construct_message, (GMimeParser * p, GMimeParserOptions* o), (p, o))
VORNA_GMIME(GMimeParser*, g_mime_parser_new_with_stream, (GMimeStream * s), (s))
VORNA_GMIME(void, g_mime_parser_set_format, (GMimeParser * p, GMimeFormat format), (p, format))
VORNA_GMIME(GMimeDataWrapper*, g_mime_part_get_content, (GMimePart * p), (p))
VORNA_GMIME(const char*, g_mime_part_get_filename, (GMimePart * p), (p))
VORNA_GMIME(GType, g_mime_part_get_type, (void), ())
VORNA_GMIME(GByteArray*, g_mime_stream_mem_get_byte_array, (GMimeStreamMem * m), (m))
VORNA_GMIME(GType, g_mime_stream_mem_get_type, (void), ())
VORNA_GMIME(GMimeStream*, g_mime_stream_mem_new, (void), ())
VORNA_GMIME(GMimeStream*, g_mime_stream_mem_new_with_buffer, (const char* b, size_t n), (b, n))
VORNA_GMIME(InternetAddress*, internet_address_list_get_address, (InternetAddressList * l, int i), (l, i))
VORNA_GMIME(int, internet_address_list_length, (InternetAddressList * l), (l))
VORNA_GMIME(const char*, internet_address_mailbox_get_addr, (InternetAddressMailbox * m), (m))
VORNA_GMIME(GType, internet_address_mailbox_get_type, (void), ())
} // extern "C"
