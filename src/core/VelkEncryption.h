#pragma once

#include <QByteArray>
#include <QString>

class KeyValueStore;

// Sealing of bytes with AES-256-GCM. A sealed value is the combined form of the
// box: the 12-byte nonce, the ciphertext and the 16-byte tag, with no associated
// data. Every failure throws PlatformError.
namespace VelkEncryption {

// The settings key of the pass phrase the sealing key is derived from.
inline constexpr const char* passphraseSettingKey = "sealing_passphrase";

// Seals the bytes under the installation's sealing key with a fresh nonce.
QByteArray encrypt(const QByteArray& data);
// Opens a combined form sealed under the installation's sealing key.
QByteArray decrypt(const QByteArray& combined);

// The same under a given 32-byte key.
QByteArray encrypt(const QByteArray& data, const QByteArray& key);
QByteArray decrypt(const QByteArray& combined, const QByteArray& key);

// The 32-byte key of a pass phrase: the SHA-256 digest of its UTF-8 bytes.
QByteArray keyForPassphrase(const QString& passphrase);

// The installation's pass phrase as the store keeps it. The first call on a
// store without one generates a random phrase and keeps it there, so every
// later run seals and opens with the same key.
QString sealingPassphrase(KeyValueStore& store);

// The installation's key, derived from the standard store's pass phrase on the
// first use and kept for the life of the process.
const QByteArray& sealingKey();

} // namespace VelkEncryption
