/*
 * Builds zip archives entirely in memory through libzip and returns their bytes. The workbook
 * builders wrap caller-supplied XML fragments in the fixed parts a spreadsheet needs, then hand
 * the list of entries to criar, which does the packing. A finished archive can afterwards have its
 * declared sizes altered byte by byte, without going through libzip again. No state is kept
 * between calls.
 */
#include "support/ZipNaMemoria.h"

#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace ZipNaMemoria {

QByteArray criar(const Entradas &entradas, bool comprimir)
{
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t *destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
    zip_error_fini(&erro);
    if (!destino)
        return QByteArray();
    // zip_open_from_source takes over one reference and closing the archive releases it; this
    // extra one keeps the buffer alive so the bytes can be read after zip_close.
    zip_source_keep(destino);
    zip_t *z = zip_open_from_source(destino, ZIP_TRUNCATE, nullptr);
    if (!z) {
        zip_source_free(destino);
        return QByteArray();
    }
    for (const auto &e : entradas) {
        // libzip takes the copy over, except an empty one (it keeps no buffer for nothing).
        void *dados = e.second.isEmpty() ? nullptr : std::malloc(static_cast<size_t>(e.second.size()));
        if (dados)
            std::memcpy(dados, e.second.constData(), static_cast<size_t>(e.second.size()));
        // With the last argument at 1 libzip frees dados itself, but only if the source was
        // created; on failure the copy is still ours, hence the free below. The entry is then left
        // out and the others go on.
        zip_source_t *fonte = zip_source_buffer(z, dados, static_cast<zip_uint64_t>(e.second.size()), dados ? 1 : 0);
        if (!fonte) {
            std::free(dados);
            continue;
        }
        // A successful add passes fonte to the archive, so it is freed here only on failure.
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry.
        const zip_int64_t indice = zip_file_add(z, e.first.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (indice < 0) {
            zip_source_free(fonte);
            continue;
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), comprimir ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    QByteArray saida;
    // The entries are compressed and written into destino only by zip_close, so reading has to
    // come after it.
    if (zip_close(z) == 0 && zip_source_open(destino) == 0) {
        // The position at the end gives the archive's size; the second seek goes back to the start
        // for the read.
        zip_source_seek(destino, 0, SEEK_END);
        const zip_int64_t tamanho = zip_source_tell(destino);
        zip_source_seek(destino, 0, SEEK_SET);
        saida.resize(static_cast<qsizetype>(tamanho));
        zip_source_read(destino, saida.data(), static_cast<zip_uint64_t>(tamanho));
        zip_source_close(destino);
    } else {
        zip_discard(z);
    }
    zip_source_free(destino);
    return saida;
}

QByteArray comTamanhoDeclarado(QByteArray zip, const QString &nome, quint32 tamanho)
{
    const QByteArray nomeUtf8 = nome.toUtf8();
    // Zip numbers are little-endian: bytes 2C 01 give 0x2C + 0x100 = 300. The unsigned casts keep
    // bytes from 0x80 up from being sign-extended.
    auto numero16 = [&zip](qsizetype em) {
        return static_cast<qsizetype>(static_cast<unsigned char>(zip.at(em)) | (static_cast<unsigned char>(zip.at(em + 1)) << 8));
    };
    // Low byte first: 1000 (0x3E8) is written as E8 03 00 00. zip is a by-value parameter, so the
    // caller's array stays as it was.
    auto escrever = [&zip, tamanho](qsizetype em) {
        for (int i = 0; i < 4; ++i)
            zip[em + i] = static_cast<char>((tamanho >> (8 * i)) & 0xFF);
    };
    // Local headers: the name at 30 (its length at 26), the size at 22; the central directory:
    // the name at 46 (its length at 28), the size at 24.
    for (qsizetype i = zip.indexOf("PK\x03\x04"); i >= 0 && i + 30 <= zip.size(); i = zip.indexOf("PK\x03\x04", i + 4)) {
        // The name must match exactly, in UTF-8 bytes; when no header matches, the archive comes
        // back unchanged.
        if (zip.mid(i + 30, numero16(i + 26)) == nomeUtf8)
            escrever(i + 22);
    }
    for (qsizetype i = zip.indexOf("PK\x01\x02"); i >= 0 && i + 46 <= zip.size(); i = zip.indexOf("PK\x01\x02", i + 4)) {
        if (zip.mid(i + 46, numero16(i + 28)) == nomeUtf8)
            escrever(i + 24);
    }
    return zip;
}

QByteArray xlsx(const QByteArray &folha, const QByteArray &compartilhados, const QByteArray &estilos)
{
    // The sheet is reached through rId1: the workbook names it and the relationships map it to
    // worksheets/sheet1.xml, so these must change together. folha goes in unescaped and has to be
    // well-formed row XML.
    Entradas e{
        {QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Plan1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
             + folha + "</sheetData></worksheet>"},
    };
    // An empty argument leaves the whole part out instead of writing an empty table.
    if (!compartilhados.isEmpty())
        e.append({QStringLiteral("xl/sharedStrings.xml"),
                  "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + compartilhados
                      + "</sst>"});
    if (!estilos.isEmpty())
        e.append({QStringLiteral("xl/styles.xml"),
                  "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + estilos
                      + "</styleSheet>"});
    return criar(e);
}

QByteArray conteudoOds(const QByteArray &linhas)
{
    // linhas is inserted as is and can use only the prefixes declared here: office, table and
    // text.
    return "<?xml version=\"1.0\"?><office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
           "<table:table table:name=\"Plan1\">"
         + linhas + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

QByteArray ods(const QByteArray &linhas)
{
    return criar({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                  {QStringLiteral("content.xml"), conteudoOds(linhas)}});
}

} // namespace ZipNaMemoria
