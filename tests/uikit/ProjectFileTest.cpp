// Reading a project file: what it costs in memory.
#include "uikit/VelkProjectFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator tells of every block it hands out.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The largest block this thread took while watching.
thread_local bool watching = false;
thread_local size_t largestBlock = 0;

void noteBlock(const volatile void*, size_t size)
{
    if (watching)
        largestBlock = std::max(largestBlock, size);
}

void noteFree(const volatile void*) {}
#endif

// A small project takes memory after its own size, not after the largest
// file a project may be: opening one must not cost tens of megabytes.
TEST(ProjectFile, ReadingAProjectTakesMemoryAfterItsSize)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the blocks taken are seen through the address sanitizer's allocator";
#else
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(noteBlock, noteFree) != 0;
    ASSERT_TRUE(hooked);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const qsizetype noteLength : {qsizetype(100), qsizetype(1024 * 1024)}) {
        SCOPED_TRACE(noteLength);
        const QString path = folder.filePath(QStringLiteral("take.vlkcut"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray text =
            QJsonDocument(QJsonObject{{"document", QJsonObject{{"note", QString(noteLength, QLatin1Char('a'))}}}})
                .toJson(QJsonDocument::Compact);
        file.write(text);
        file.close();

        largestBlock = 0;
        watching = true;
        const QJsonValue read = VelkProjectFile::read(QUrl::fromLocalFile(path));
        watching = false;

        EXPECT_EQ(read.toObject().value("document").toObject().value("note").toString().size(), noteLength);
        // The text, the JSON made of it (its strings twice as wide), and some
        // room besides.
        EXPECT_LT(largestBlock, size_t(text.size()) * 4 + 256 * 1024)
            << "a block of " << largestBlock << " bytes for a file of " << text.size();
    }
#endif
}

} // namespace
