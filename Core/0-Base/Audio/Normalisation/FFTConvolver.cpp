/*
 * Convolves a stream of samples with a fixed impulse response by multiplying spectra. init() cuts
 * the response into block-sized partitions and stores their spectra; process() keeps the spectra
 * of recent input blocks in a ring, multiplies each by the partition of matching age and
 * transforms the sum back. The share of older blocks is summed once per block by startBlock(),
 * while the current block is transformed again for each piece fed. The two FFTW plans are tied to
 * the member buffers, so init() destroys them before it resizes those buffers.
 */
#include "Audio/Normalisation/FFTConvolver.h"

#include "Audio/Normalisation/FFTWLibrary.h"

#include <algorithm>
#include <mutex>

namespace {

// FFTW's planner is not thread-safe: plans are made and destroyed under one lock.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

FFTConvolver::~FFTConvolver() { release(); }

void FFTConvolver::release()
{
    std::lock_guard lock(plannerMutex());
    if (mForward)
        mFFTW->fftw_destroy_plan(mForward);
    if (mInverse)
        mFFTW->fftw_destroy_plan(mInverse);
    mForward = mInverse = nullptr;
}

bool FFTConvolver::init(std::size_t blockSize, const float* ir, std::size_t irLength, std::string* error)
{
    // A count of 0 makes process() write zeros, so a return before the count is set again leaves a
    // usable, silent object.
    release();
    mBlockSize = 0;
    mPartitionCount = 0;
    if (blockSize == 0) {
        if (error)
            *error = "the block size is 0";
        return false;
    }
    std::string missing;
    mFFTW = FFTWLibrary::load(missing);
    if (!mFFTW) {
        if (error)
            *error = missing;
        return false;
    }

    const std::size_t size = 2 * blockSize;
    mBlockSize = blockSize;
    // A real transform of 2 * blockSize values has blockSize + 1 distinct bins; the others are
    // their mirrored conjugates.
    mBins = blockSize + 1;
    // Rounded up: a response of 10 samples with blocks of 4 gives (10 + 3) / 4 = 3 partitions, the
    // last holding 2 samples.
    mPartitionCount = irLength == 0 ? 0 : (irLength + blockSize - 1) / blockSize;
    mCurrent = 0;
    mInputPos = 0;
    mBlockStarted = false;
    mWindow.assign(size, 0.0);
    mTime.assign(size, 0.0);
    mSpectrum.assign(mBins, Complex{0.0, 0.0});
    mTail.assign(mBins, Complex{0.0, 0.0});
    mSegments.assign(mPartitionCount * mBins, Complex{0.0, 0.0});
    mPartitions.assign(mPartitionCount * mBins, Complex{0.0, 0.0});
    if (mPartitionCount == 0)
        return true;

    {
        // Just the planning needs the lock; FFTW allows plans to be executed on several threads at
        // once.
        std::lock_guard lock(plannerMutex());
        auto* spectrum = reinterpret_cast<fftw_complex*>(mSpectrum.data());
        mForward = mFFTW->fftw_plan_dft_r2c_1d(static_cast<int>(size), mWindow.data(), spectrum, FFTW_ESTIMATE);
        mInverse = mFFTW->fftw_plan_dft_c2r_1d(static_cast<int>(size), spectrum, mTime.data(), FFTW_ESTIMATE);
    }

    // Each partition zero-padded to two blocks; the inverse transform's factor
    // of `size` is taken out here once.
    const double scale = 1.0 / static_cast<double>(size);
    for (std::size_t p = 0; p < mPartitionCount; ++p) {
        const std::size_t begin = p * blockSize;
        const std::size_t count = std::min(blockSize, irLength - begin);
        std::fill(mWindow.begin(), mWindow.end(), 0.0);
        std::copy(ir + begin, ir + begin + count, mWindow.begin());
        mFFTW->fftw_execute(mForward);
        Complex* partition = &mPartitions[p * mBins];
        for (std::size_t k = 0; k < mBins; ++k)
            partition[k] = Complex{mSpectrum[k].re * scale, mSpectrum[k].im * scale};
    }
    std::fill(mWindow.begin(), mWindow.end(), 0.0);
    return true;
}

// The part of the coming block's output that older input blocks give: it does
// not change while the block fills.
void FFTConvolver::startBlock()
{
    std::fill(mTail.begin(), mTail.end(), Complex{0.0, 0.0});
    for (std::size_t p = 1; p < mPartitionCount; ++p) {
        // Partition p belongs to the block fed p blocks ago. With 3 partitions and mCurrent 0, p =
        // 1 reads slot 2 and p = 2 reads slot 1; adding the count first keeps the unsigned index
        // from wrapping.
        const Complex* segment = &mSegments[((mCurrent + mPartitionCount - p) % mPartitionCount) * mBins];
        const Complex* partition = &mPartitions[p * mBins];
        for (std::size_t k = 0; k < mBins; ++k) {
            mTail[k].re += segment[k].re * partition[k].re - segment[k].im * partition[k].im;
            mTail[k].im += segment[k].re * partition[k].im + segment[k].im * partition[k].re;
        }
    }
    mBlockStarted = true;
}

void FFTConvolver::transformWindow(Complex* out)
{
    mFFTW->fftw_execute(mForward);
    std::copy(mSpectrum.begin(), mSpectrum.end(), out);
}

void FFTConvolver::process(const float* input, float* output, std::size_t length)
{
    if (mPartitionCount == 0) {
        std::fill(output, output + length, 0.0f);
        return;
    }
    const std::size_t block = mBlockSize;
    std::size_t done = 0;
    while (done < length) {
        // A piece stops at the block's end: with blocks of 4 and 3 samples already fed, 6 inputs
        // are handled as 1, 4 and 1.
        const std::size_t count = std::min(length - done, block - mInputPos);
        if (!mBlockStarted)
            startBlock();
        std::copy(input + done, input + done + count, mWindow.begin() + static_cast<std::ptrdiff_t>(block + mInputPos));

        Complex* current = &mSegments[mCurrent * mBins];
        // Replaces this block's slot with each piece, so when the block is full the slot holds its
        // complete spectrum for later blocks to use.
        transformWindow(current);
        const Complex* first = mPartitions.data();
        for (std::size_t k = 0; k < mBins; ++k) {
            mSpectrum[k].re = current[k].re * first[k].re - current[k].im * first[k].im + mTail[k].re;
            mSpectrum[k].im = current[k].re * first[k].im + current[k].im * first[k].re + mTail[k].im;
        }
        // The complex-to-real transform may overwrite its input, which is why the product is built
        // in mSpectrum and not in the ring.
        mFFTW->fftw_execute(mInverse);
        // The first half of mTime is spoiled by circular wrap-around, so outputs come from the
        // second half. Each depends on no later input, so a partly filled block already gives
        // final values.
        for (std::size_t i = 0; i < count; ++i)
            output[done + i] = static_cast<float>(mTime[block + mInputPos + i]);

        mInputPos += count;
        done += count;
        if (mInputPos == block) {
            // The finished block becomes the history that the next one overlaps, and its ring slot
            // stays until it is the oldest and gets reused.
            std::copy(mWindow.begin() + static_cast<std::ptrdiff_t>(block), mWindow.end(), mWindow.begin());
            std::fill(mWindow.begin() + static_cast<std::ptrdiff_t>(block), mWindow.end(), 0.0);
            mCurrent = (mCurrent + 1) % mPartitionCount;
            mInputPos = 0;
            mBlockStarted = false;
        }
    }
}
