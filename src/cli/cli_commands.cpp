// Commands of tonarix-cli.
