/*
 * Seals and opens bytes with AES-256-GCM through OpenSSL's EVP interface. The overloads without a
 * key use sealingKey(), which hashes the stored pass phrase once per process. encrypt() lays out
 * nonce, ciphertext and tag in one array, and decrypt() cuts the same layout apart, so the two
 * must change together. Failed OpenSSL steps end in a PlatformError.
 */
#include "core/VelkEncryption.h"

#include "core/PlatformError.h"
#include "platform/KeyValueStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

namespace VelkEncryption {

namespace {

// These sizes fix the sealed layout; changing the nonce or tag size would make values already
// stored unreadable.
constexpr int nonceSize = 12;
constexpr int tagSize = 16;
constexpr int keySize = 32;
constexpr int generatedPassphraseBytes = 32;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The owning pointer frees the context on every way out, including the throws in encrypt() and
// decrypt().
CipherContext newContext()
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw PlatformError(QStringLiteral("The encryption could not be set up."));
    return context;
}

void requireKey(const QByteArray& key)
{
    // OpenSSL receives only a pointer and reads 32 bytes for this cipher, so a shorter key would
    // be read past its end.
    if (key.size() != keySize)
        throw PlatformError(QStringLiteral("The sealing key must be 32 bytes long."));
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw PlatformError(QStringLiteral("No random bytes could be generated."));
    return bytes;
}

// data() detaches a shared array first, so writing through this pointer leaves other copies
// untouched.
unsigned char* bytesOf(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

QByteArray encrypt(const QByteArray& data, const QByteArray& key)
{
    requireKey(key);
    const QByteArray nonce = randomBytes(nonceSize);
    CipherContext context = newContext();

    // GCM adds no padding, so the ciphertext is as long as the data: 5 bytes seal to 12 + 5 + 16 =
    // 33.
    QByteArray combined(nonceSize + data.size() + tagSize, Qt::Uninitialized);
    std::copy(nonce.cbegin(), nonce.cend(), combined.begin());
    unsigned char* ciphertext = bytesOf(combined) + nonceSize;
    int written = 0;
    int finalWritten = 0;
    // The order matters: the cipher is chosen before its nonce length is set, key and nonce
    // follow, and the tag can be read only after the final step. The first failing call skips the
    // rest.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1
        || EVP_EncryptUpdate(context.get(), ciphertext, &written, bytesOf(data), int(data.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finalWritten) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, ciphertext + data.size()) != 1)
        throw PlatformError(QStringLiteral("The data could not be sealed."));
    return combined;
}

QByteArray decrypt(const QByteArray& combined, const QByteArray& key)
{
    requireKey(key);
    if (combined.size() < nonceSize + tagSize)
        throw PlatformError(QStringLiteral("The sealed data is too short: it must hold at least a 12-byte nonce and a 16-byte tag."));

    // 33 sealed bytes leave 5 of ciphertext; exactly 28 leave none, which stands for empty data.
    const qsizetype ciphertextSize = combined.size() - nonceSize - tagSize;
    const unsigned char* nonce = bytesOf(combined);
    const unsigned char* ciphertext = nonce + nonceSize;
    // OpenSSL takes the expected tag through a non-const pointer.
    QByteArray tag = combined.right(tagSize);

    CipherContext context = newContext();
    QByteArray plain(ciphertextSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), nonce) != 1
        || EVP_DecryptUpdate(context.get(), bytesOf(plain), &written, ciphertext, int(ciphertextSize)) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1)
        throw PlatformError(QStringLiteral("The sealed data could not be opened."));
    // The final step compares the tag. Until it succeeds the decrypted bytes are unverified, so
    // they must not be returned or used earlier.
    if (EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + written, &finalWritten) != 1)
        throw PlatformError(QStringLiteral("The sealed data does not authenticate: it is damaged or was sealed under another key."));
    return plain;
}

QByteArray encrypt(const QByteArray& data)
{
    return encrypt(data, sealingKey());
}

QByteArray decrypt(const QByteArray& combined)
{
    return decrypt(combined, sealingKey());
}

QByteArray keyForPassphrase(const QString& passphrase)
{
    const QByteArray utf8 = passphrase.toUtf8();
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    // The digest is 32 bytes long, just what requireKey() demands.
    SHA256(bytesOf(utf8), size_t(utf8.size()), bytesOf(digest));
    return digest;
}

QString sealingPassphrase(KeyValueStore& store)
{
    const QString key = QString::fromLatin1(passphraseSettingKey);
    // An empty stored value counts as missing and is replaced below.
    if (const std::optional<QByteArray> stored = store.data(key); stored && !stored->isEmpty())
        return QString::fromUtf8(*stored);
    // The 32 bytes become 44 Base64 characters. Being plain ASCII, they read back from the store
    // as the same text, and it is this text, not the raw bytes, that is hashed into the key.
    const QByteArray generated = randomBytes(generatedPassphraseBytes).toBase64();
    store.setData(key, generated);
    return QString::fromLatin1(generated);
}

const QByteArray& sealingKey()
{
    // A function-local static is initialised exactly once, even when several
    // threads ask at the same time; a failure leaves it for the next call.
    static const QByteArray key = keyForPassphrase(sealingPassphrase(KeyValueStore::standard()));
    // A pass phrase changed in the store later has no effect until the next start of the program.
    return key;
}

} // namespace VelkEncryption
