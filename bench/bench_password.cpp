// Checking a typed password against a stored hash of the full round count, as
// every log-in does, beside Qt's own PBKDF2-HMAC-SHA256 of the same rounds,
// salt and length: ours must be no slower than the library's derivation. No
// database is involved, so these run once, not per engine.

#include "core/Password.h"

#include <QPasswordDigestor>
#include <benchmark/benchmark.h>

namespace {
const QByteArray kSalt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

void PasswordVerify(benchmark::State& state) {
    const QString stored = HashPasswordWithSalt(QStringLiteral("secret"), kSalt, kPasswordIterations);
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword(QStringLiteral("secret"), stored));
}

void PasswordVerify_Floor(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "secret", kSalt,
                                                                    kPasswordIterations, 32));
}
} // namespace

BENCHMARK(PasswordVerify)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PasswordVerify_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);
